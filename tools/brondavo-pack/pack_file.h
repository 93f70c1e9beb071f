// Writing a file so that it appears complete or not at all.
#pragma once

#include <cstdint>
#include <string>

// Writes the bytes beside path and renames them into place; false (with
// nothing left behind) on any failure.
bool write_file_atomically(const std::string& path, const std::uint8_t* bytes, int count);
