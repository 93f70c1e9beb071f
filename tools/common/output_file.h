// Where a tool's output goes, decided and checked before the work starts,
// as Unix tools do it:
//  - a regular file, or a new name: written to a temporary file created
//    exclusively beside it, renamed over it when complete, so a failed or
//    interrupted run leaves the old file as it was;
//  - a symbolic link: the same for the file it leads to (the link stays);
//  - "-", a FIFO or a character device: written to directly, as a stream,
//    where the output may be one;
//  - a directory, a missing parent directory, anything else: refused.
// Every message names the path and the reason.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

// Which file a name stands for, so two names of one file are seen as one:
// the device and inode of an existing file, or of its directory and its
// name within for one still to be made.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;  // empty for an existing file
    bool known = false;
};

bool same_file(const FileIdentity& a, const FileIdentity& b);
// Two outputs, or an output and an input, that are one file by any names:
// a usage error ("A_NAME and B_NAME name the same file").
struct ToolUsage;
void refuse_same(const ToolUsage& usage, const FileIdentity& a, const std::string& a_name,
                 const FileIdentity& b, const std::string& b_name);
// The identity of an input (what it leads to); unknown when it cannot be read.
FileIdentity input_identity(const char* path);

struct Output {
    std::string name;       // as given, for messages
    std::string target;     // the file finally written: name, or the end of its links
    std::string temporary;  // the file being written, for a regular target
    std::FILE* file = nullptr;
    bool stream = false;     // written directly: "-", a FIFO or a device
    bool to_stdout = false;  // "-"
    FileIdentity identity;
    int cleanup_slot = -1;
};

// Checks and opens `name` for writing (a FIFO waits for its reader here).
// Streams are refused unless `stream_allowed`; "-" is refused on a terminal
// when the bytes are not text.
bool open_output(Output* out, const char* name, bool stream_allowed, std::string* error);
// Flushes and closes; a temporary file is then renamed over its target.
bool finish_output(Output* out, std::string* error);
// Closes and removes the temporary file, leaving the target as it was.
void discard_output(Output* out);

// A directory of files made by one run (frames, say): built under a
// temporary name beside it and renamed into place when complete. It must
// not exist yet or be empty, so no earlier run's files mix with the new.
struct OutputDirectory {
    std::string name;
    std::string target;
    std::string temporary;
    FileIdentity identity;
    int cleanup_slot = -1;
};

bool open_output_directory(OutputDirectory* dir, const char* name, std::string* error);
// The path of `leaf` inside the directory being filled.
std::string output_directory_path(const OutputDirectory& dir, const std::string& leaf);
bool finish_output_directory(OutputDirectory* dir, std::string* error);

// A directory a tool adds files to: an existing directory (through links),
// or a new name in an existing one.
bool check_directory_place(const char* name, std::string* error);

// What a path leads to through its symbolic links (the target of the last
// one, which need not exist); the path itself when it is no link.
std::string follow_links(const std::string& path);

// Makes `path` and its missing parents, as mkdir -p; a message on failure.
bool make_directories(const std::string& path, std::string* error);
