// The preview sheet: every decoded image as the show sees it, labelled.
#pragma once

#include <string>

// Decodes unpacked_pack through the show's own decoders and writes the
// sheet as a PNG; false on failure, with no file left behind.
bool write_preview(const std::string& path);
