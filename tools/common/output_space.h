// The disk work around a large output, kept off the tool's own time: its
// blocks reserved before the first byte, so that neither the writes nor the
// rename that puts it in place wait for the file system to allocate them
// (ext4 allocates a written file's blocks late, and a rename over an old
// file makes it allocate them at once); and the file it replaces freed by a
// process of its own, so that no call of the tool's waits while the old
// blocks are given back.
#pragma once

#include <cstdint>

// Reserves `bytes` from the start of the regular file open as `fd`, which
// then has at least that size; false, with nothing to undo, where the file
// system has no reservations, the space is not there or the size would pass
// the process's file size limit (whose signal a reservation must not draw).
bool reserve_file_space(int fd, std::int64_t bytes);

// The file named `leaf` in the directory `directory` when a rename over it
// would free enough blocks to matter (a large regular file of one name):
// held by the returned descriptor, so that the rename only drops its name;
// -1 for any other.
int hold_replaced_file(int directory, const char* leaf);

// Lets go of a held file once it has been replaced: the last reference, and
// with it the freeing of its blocks, goes to a short-lived process of its
// own, so that the tool goes on (or ends) at once. Without one, the file is
// released here.
void release_replaced_file(int held);
