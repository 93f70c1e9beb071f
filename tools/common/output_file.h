// Where a tool's output goes, decided and checked before the work starts,
// as Unix tools do it:
//  - a regular file, or a new name: written to an unnamed temporary file in
//    its directory (or, where the file system has none, one named
//    NAME.unfinished-XXXXXX) and put in its place when complete, so a failed,
//    interrupted or killed run leaves the old file as it was; a replaced
//    file keeps its owner and group where the caller may give them, and
//    otherwise loses its setuid and setgid bits;
//  - a file that has several names (hard links), or one in a directory the
//    caller cannot add to: the work goes to a temporary file elsewhere and
//    is written over the file itself when complete, as `sh -c 'cat > f'`
//    would, keeping its inode, its names and its owner;
//  - a symbolic link: the same for the file it leads to (the link stays);
//    in a sticky world-writable directory a link is followed only when it
//    is the caller's or the directory owner's, the rule the kernel applies
//    with fs.protected_symlinks, so another user's link cannot aim a tool at
//    a file of the caller's;
//  - "-", a FIFO or a character device: written to directly, as a stream,
//    where the output may be one;
//  - a directory, a missing parent directory, anything else: refused.
// The name is resolved once: everything after works from its real directory,
// held open. Every message names the path and the reason.
#pragma once

#include <sys/types.h>

#include <cstdint>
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
    std::string name;  // as given, for messages
    // A path that opens the file being written, for a child process that
    // writes it itself (an encoder); empty for a stream.
    std::string temporary;
    std::FILE* file = nullptr;
    bool stream = false;     // written directly: "-", a FIFO or a device
    bool to_stdout = false;  // "-"
    FileIdentity identity;

    // How the file is put in place (output_file.cpp's own).
    int directory = -1;          // the target's real directory
    std::string directory_path;  // its path, for the clean-up
    std::string leaf;            // the target's name in it
    std::string named;           // a named temporary's name there, if any
    int in_place = -1;           // the target itself, written over at the end
    bool existed = false;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    int cleanup_slot = -1;
    bool reserved = false;  // space reserved: cut to what was written at the end
};

// Checks and opens `name` for writing (a FIFO waits for its reader here).
// Streams are refused unless `stream_allowed`; "-" is refused on a terminal
// when the bytes are not text.
bool open_output(Output* out, const char* name, bool stream_allowed, std::string* error);
// Reserves the blocks of a file whose final size the tool knows, before the
// first byte is written, where the file system allows (output_space.h); a
// stream is left as it is, and a reservation that fails is no error. A file
// that ends shorter is cut to what was written when it is finished.
void reserve_output(Output* out, std::int64_t bytes);
// Flushes and puts the file in place (a stream is closed).
bool finish_output(Output* out, std::string* error);
// Closes and drops the temporary file, leaving the target as it was.
void discard_output(Output* out);

// A directory of files made by one run (frames, say): built under the name
// NAME.unfinished-XXXXXX beside it and renamed into place when complete. It
// must not exist yet or be empty, so no earlier run's files mix with the new.
struct OutputDirectory {
    std::string name;
    std::string temporary;  // the directory being filled
    FileIdentity identity;
    int directory = -1;  // the real directory it goes into
    std::string leaf;
    std::string named;  // the temporary's name there
    int cleanup_slot = -1;
};

bool open_output_directory(OutputDirectory* dir, const char* name, std::string* error);
// The path of `leaf` inside the directory being filled.
std::string output_directory_path(const OutputDirectory& dir, const std::string& leaf);
bool finish_output_directory(OutputDirectory* dir, std::string* error);

// A directory a tool adds files to: an existing directory (through links,
// as far as the rule above follows them), or a new name in an existing one;
// `target` is the path the name leads to.
bool check_directory_place(const char* name, std::string* target, std::string* error);

// Makes `path` and its missing parents, as mkdir -p; a message on failure.
bool make_directories(const std::string& path, std::string* error);
