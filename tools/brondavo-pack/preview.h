// The preview sheet: every decoded image as the show sees it, labelled.
#pragma once

#include <cstdio>

// Decodes unpacked_pack through the show's own decoders into its images.
void decode_drawn_chunks();

// Decodes unpacked_pack through the show's own decoders and writes the
// sheet to file as a PNG; false when a write fails.
bool write_preview(std::FILE* file);
