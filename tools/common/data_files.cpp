/*
 * Returns the first existing match for a name, trying the current directory and then each part of
 * the colon-separated search path.
 */
#include "tools/common/data_files.h"

#include <unistd.h>

#include "platform/data_path.h"

std::string find_data_file(const char* name, std::string* error)
{
    if (access(name, F_OK) == 0) return name;
    const std::string dirs = data_search_path();
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        // Empty parts, as in a::b, are skipped; they would otherwise look in the root directory.
        if (end > start) {
            const std::string candidate = dirs.substr(start, end - start) + "/" + name;
            if (access(candidate.c_str(), F_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    *error = std::string("no ") + name + " in the current directory nor in " +
             (dirs.empty() ? "any data directory" : dirs);
    return "";
}
