#include "tools/common/module_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool check_module(const char* path, std::string* error)
{
    const std::string name = std::string("the module ") + path;
    // Opened without waiting: a FIFO must not stop the tool for ever.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = "cannot open " + name + ": " + std::strerror(errno);
        return false;
    }
    struct stat st;
    const bool known = fstat(fd, &st) == 0;
    if (!known || !S_ISREG(st.st_mode)) {
        close(fd);
        // The player reads the module again from the start, by its name,
        // which a pipe's bytes would not survive.
        *error = name + (known && S_ISDIR(st.st_mode) ? " is a directory" : " is not a regular file");
        return false;
    }
    static const char magic[] = "Extended Module: ";
    char head[sizeof magic - 1];
    const ssize_t got = read(fd, head, sizeof head);
    const int reason = errno;
    close(fd);
    if (got < 0) {
        *error = "cannot read " + name + ": " + std::strerror(reason);
        return false;
    }
    if (got == 0) {
        *error = name + " is empty";
        return false;
    }
    if (got < static_cast<ssize_t>(sizeof head) || std::memcmp(head, magic, sizeof head) != 0) {
        *error = name + " is not an XM module";
        return false;
    }
    return true;
}
