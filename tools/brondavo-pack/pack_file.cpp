/*
 * Bytes go to a .part sibling first, so a failed write never touches the target itself.
 */
#include "pack_file.h"

#include <cstdio>

bool write_file_atomically(const std::string& path, const std::uint8_t* bytes, int count)
{
    const std::string partial = path + ".part";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = std::fwrite(bytes, 1, static_cast<std::size_t>(count), file) == static_cast<std::size_t>(count);
    ok = std::fflush(file) == 0 && ok;
    // The call stands before && ok so that the handle is closed even after an earlier failure.
    ok = std::fclose(file) == 0 && ok;
    if (ok) ok = std::rename(partial.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(partial.c_str());
    return ok;
}
