// Where an output's name leads: its real directory, held open so that
// nothing done later depends on the path again, and its name there. The
// links of the name's last part are followed here, by the rule the kernel
// applies with fs.protected_symlinks (whether or not the machine has it on):
// in a sticky world-writable directory, such as /tmp, only a link of the
// caller's or of the directory's owner is followed. The directories on the
// way are the kernel's to resolve.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>

struct OutputPlace {
    int directory = -1;          // opened with O_PATH
    std::string directory_path;  // for messages and the clean-up
    std::string leaf;
    bool exists = false;
    struct stat status {};            // the leaf's, when it exists (never a link's)
    struct stat directory_status {};  // the directory's
};

// For a directory output, trailing slashes are allowed. False with the
// reason in `error` (the directory is closed then).
bool find_output_place(const std::string& name, bool directory, OutputPlace* place, std::string* error);

// A link the rule above follows.
bool may_follow_link(const struct stat& directory, const struct stat& link);

// A file in a sticky world-writable directory that is neither the caller's
// nor the directory owner's: the kind the kernel's fs.protected_regular keeps
// a caller from opening to write.
bool others_file_in_sticky_directory(const struct stat& directory, const struct stat& file);

// A fresh name LEAF.unfinished-XXXXXX (six random letters and digits) for a
// temporary beside LEAF: seen by ls, and saying what it is.
std::string unfinished_name(const std::string& leaf);
constexpr std::size_t unfinished_suffix_length = 18;
