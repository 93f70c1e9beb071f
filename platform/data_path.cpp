#include "platform/data_path.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Where the data is installed, relative to the directory of the installed
// program: an installed tree can be moved (or unpacked under a DESTDIR) and
// still finds its own data, and a build tree never finds an installed one.
#ifndef BRONDAVO_DATA_DIR_FROM_PROGRAM
#define BRONDAVO_DATA_DIR_FROM_PROGRAM "../share/brondavo"
#endif

namespace {

constexpr int path_bytes = 4096;
constexpr int max_overrides = 4;

struct Override {
    char name[64];
    char path[path_bytes];
};
Override overrides[max_overrides];

thread_local char found[path_bytes];
thread_local char search_path[4 * path_bytes];

bool copy(char* out, int size, const char* text)
{
    const int n = std::snprintf(out, static_cast<std::size_t>(size), "%s", text);
    return n >= 0 && n < size;
}

// Each variable but XDG_DATA_DIRS names one directory. Relative ones are
// ignored, as XDG says of them; so is one whose name holds a ':', which the
// ':'-separated search path cannot hold as one entry (split, it could let a
// relative part in).
void append_directory(const char* directory)
{
    if (directory == nullptr || *directory != '/' || std::strchr(directory, ':') != nullptr) return;
    const std::size_t used = std::strlen(search_path);
    const std::size_t length = std::strlen(directory);
    for (const char* p = search_path; (p = std::strstr(p, directory)) != nullptr; p += length) {
        const bool starts = p == search_path || p[-1] == ':';
        if (starts && (p[length] == ':' || p[length] == 0)) return;  // listed already
    }
    if (used + 1 + length >= sizeof search_path) return;  // whole entries only
    std::snprintf(search_path + used, sizeof search_path - used, "%s%s", used ? ":" : "", directory);
}

void append_subdirectory(const char* base, const char* sub)
{
    char directory[path_bytes];
    if (std::snprintf(directory, sizeof directory, "%s/%s", base, sub) < path_bytes)
        append_directory(directory);
}

bool exists(const char* path)
{
    return access(path, F_OK) == 0;
}

// The next entry of a ':'-separated list into `out`; false at the end.
// Entries too long for `out` come back empty.
bool next_entry(const char*& list, char (&out)[path_bytes])
{
    if (*list == 0) return false;
    const char* end = std::strchr(list, ':');
    const std::size_t length = end ? static_cast<std::size_t>(end - list) : std::strlen(list);
    out[0] = 0;
    if (length < sizeof out) {
        std::memcpy(out, list, length);
        out[length] = 0;
    }
    list += length + (end ? 1 : 0);
    return true;
}

// The directory of the running program, each leading "../" of the relative
// path taking one component off it.
void append_installed_directory()
{
    char program[path_bytes];
    const ssize_t n = readlink("/proc/self/exe", program, sizeof program - 1);
    if (n <= 0) return;
    program[n] = 0;
    char* slash = std::strrchr(program, '/');
    if (slash == nullptr) return;
    *slash = 0;
    const char* relative = BRONDAVO_DATA_DIR_FROM_PROGRAM;
    while (std::strncmp(relative, "../", 3) == 0) {
        slash = std::strrchr(program, '/');
        if (slash == nullptr) return;
        *slash = 0;
        relative += 3;
    }
    append_subdirectory(program, relative);
}

}  // namespace

const char* data_search_path()
{
    search_path[0] = 0;
    append_directory(std::getenv("BRONDAVO_DATA_DIR"));
    const char* data_home = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (data_home != nullptr && *data_home == '/' && std::strchr(data_home, ':') == nullptr) {
        append_subdirectory(data_home, "brondavo");
    } else if (home != nullptr && *home == '/') {
        append_subdirectory(home, ".local/share/brondavo");
    }
    const char* data_dirs = std::getenv("XDG_DATA_DIRS");
    if (data_dirs == nullptr || *data_dirs == 0) data_dirs = "/usr/local/share:/usr/share";
    char entry[path_bytes];
    for (const char* p = data_dirs; next_entry(p, entry);) {
        if (entry[0] != 0) append_subdirectory(entry, "brondavo");
    }
    append_installed_directory();
    return search_path;
}

const char* data_file_path(const char* name)
{
    for (const Override& o : overrides) {
        if (o.name[0] != 0 && std::strcmp(o.name, name) == 0) return o.path;
    }
    if (exists(name)) return name;
    const char* directories = data_search_path();
    char directory[path_bytes];
    for (const char* p = directories; next_entry(p, directory);) {
        if (directory[0] == 0) continue;
        const int n = std::snprintf(found, sizeof found, "%s/%s", directory, name);
        if (n > 0 && n < path_bytes && exists(found)) return found;
    }
    std::fprintf(stderr, "brondavo: %s is neither in the current directory nor in %s\n", name, directories);
    return name;
}

bool data_file_override(const char* name, const char* path)
{
    Override* slot = nullptr;
    for (Override& o : overrides) {
        if (o.name[0] != 0 && std::strcmp(o.name, name) == 0) slot = &o;
    }
    for (Override& o : overrides) {
        if (slot == nullptr && o.name[0] == 0) slot = &o;
    }
    if (path == nullptr) {
        if (slot != nullptr) slot->name[0] = 0;
        return true;
    }
    if (slot == nullptr) return false;
    if (copy(slot->name, sizeof slot->name, name) && copy(slot->path, path_bytes, path)) return true;
    slot->name[0] = 0;
    return false;
}
