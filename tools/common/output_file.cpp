/*
 * Writes outputs so that a regular file changes only once the work is complete. open_output picks
 * one of three routes: a stream written directly, a temporary beside the target that takes its
 * name, or a work file whose bytes are copied over the target in place. The caller writes to
 * out->file and ends with finish_output, or gives up with discard_output. A directory is filled
 * under an unfinished name that finish_output_directory renames. Named temporaries are registered
 * with cleanup_add while they exist, for a tool that stops early.
 */
#include "tools/common/output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "tools/common/cleanup.h"
#include "tools/common/options.h"
#include "tools/common/output_place.h"
#include "tools/common/output_space.h"

namespace {

constexpr int name_tries = 100;

// The mask can be read only by setting it, so it is set to 0 and put straight back; no other
// thread may create files meanwhile. With mask 022, 0666 becomes 0644.
mode_t creation_mode(mode_t wanted)
{
    const mode_t mask = umask(0);
    umask(mask);
    return wanted & ~mask;
}

// The result is false in every case, so a caller can report and fail in one return statement.
bool fail_with(std::string* error, const std::string& name, const std::string& reason)
{
    *error = "cannot write " + name + ": " + reason;
    return false;
}

// Uses the process number, not /proc/self, so that the path leads to this tool's file from a child
// process too.
std::string descriptor_path(int fd)
{
    return "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(fd);
}

// The -1 left behind makes a second call do nothing, so an error path may close the directory
// before discard_output does.
void close_directory(int* directory)
{
    if (*directory >= 0) close(*directory);
    *directory = -1;
}

// A temporary in the target's directory: unnamed where the file system
// allows (a killed run leaves nothing), else a visible unfinished name.
int open_beside(Output* out)
{
    // Mode 0600 keeps unfinished work private; set_final_mode widens it at the end.
    const int fd = openat(out->directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    // These three errors mean that O_TMPFILE is not supported here. Any other, such as a directory
    // without write permission, is the answer itself.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    for (int i = 0; i < name_tries; ++i) {
        const std::string name = unfinished_name(out->leaf);
        // O_EXCL makes the open fail on a name already taken, even by a link, and the loop then
        // tries another.
        const int named =
            openat(out->directory, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (named >= 0) {
            out->named = name;
            out->temporary = out->directory_path + "/" + name;
            out->cleanup_slot = cleanup_add(out->temporary.c_str(), false);
            // A named file unknown to the clean-up would outlive a signal, so it is given up.
            // errno is set because the caller reports the failure through strerror.
            if (out->cleanup_slot >= 0) return named;
            close(named);
            unlinkat(out->directory, name.c_str(), 0);
            out->named.clear();
            errno = ENAMETOOLONG;
            return -1;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

// The work for a file written in place goes to an unnamed file in the
// temporary directory first.
int open_work_file()
{
    const char* tmpdir = std::getenv("TMPDIR");
    // Only an absolute TMPDIR counts; an unset, empty or relative one gives /tmp.
    const std::string dir = tmpdir && *tmpdir == '/' ? tmpdir : "/tmp";
    // Open for reading as well, because copy_in_place reads the work back through this descriptor.
    int fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    std::string pattern = dir + "/brondavo-work-XXXXXX";
    fd = mkostemp(pattern.data(), O_CLOEXEC);
    // Without a name the file lives only as long as its descriptor, however the tool ends.
    if (fd >= 0) unlink(pattern.c_str());
    return fd;
}

// The old file's owner and group where the caller may give them; where it
// may not, no setuid or setgid bit goes to the new owner.
void set_final_mode(const Output& out, int fd)
{
    if (!out.existed) {
        fchmod(fd, creation_mode(0666));
        return;
    }
    // Where the owner cannot be given, the group alone is tried. The result is not needed, since
    // fstat below shows what took hold.
    [[maybe_unused]] const bool given =
        fchown(fd, out.owner, out.group) == 0 || fchown(fd, static_cast<uid_t>(-1), out.group) == 0;
    struct stat now;
    mode_t mode = out.mode & 07777;
    if (fstat(fd, &now) != 0 || now.st_uid != out.owner || now.st_gid != out.group) mode &= 0777;
    // Comes after the fchown calls, because a change of owner can clear the setuid and setgid
    // bits.
    fchmod(fd, mode);
}

// An unnamed temporary gets its name under an unfinished one, which then
// replaces the target in one step.
bool link_into_place(Output* out, int fd)
{
    for (int i = 0; i < name_tries; ++i) {
        const std::string name = unfinished_name(out->leaf);
        const std::string path = out->directory_path + "/" + name;
        // Registered before the link is made, so that a signal between the two steps does not
        // leave the name behind.
        const int slot = cleanup_add(path.c_str(), false);
        // Linking by the bare descriptor can need a privilege the caller lacks. The second way
        // goes through /proc/self/fd, where AT_SYMLINK_FOLLOW leads to the open file.
        bool linked = linkat(fd, "", out->directory, name.c_str(), AT_EMPTY_PATH) == 0;
        if (!linked && errno != EEXIST)
            linked = linkat(AT_FDCWD, ("/proc/self/fd/" + std::to_string(fd)).c_str(), out->directory,
                            name.c_str(), AT_SYMLINK_FOLLOW) == 0;
        if (!linked) {
            const int reason = errno;
            cleanup_forget(slot);
            if (reason == EEXIST) continue;
            errno = reason;
            return false;
        }
        // linkat refuses a name that exists, while renameat replaces it, so whoever opens the
        // target gets the whole old file or the whole new one.
        const bool renamed = renameat(out->directory, name.c_str(), out->directory, out->leaf.c_str()) == 0;
        // Saved now, because the calls below may change errno before the caller reads it.
        const int reason = errno;
        if (!renamed) unlinkat(out->directory, name.c_str(), 0);
        cleanup_forget(slot);
        errno = reason;
        return renamed;
    }
    errno = EEXIST;
    return false;
}

// The finished work over the file itself, from its first byte.
bool copy_in_place(int from, int to)
{
    static char buffer[1 << 16];
    struct stat st;
    if (fstat(from, &st) != 0) return false;
    // pread and pwrite take their own offsets, so it does not matter that writing the work left
    // its file position at the end.
    for (off_t at = 0; at < st.st_size;) {
        const ssize_t got = pread(from, buffer, sizeof buffer, at);
        if (got <= 0) {
            // The file ended before the size fstat gave. A read of 0 bytes sets no errno, so one
            // is chosen for the message.
            if (got == 0) errno = EIO;
            return false;
        }
        // pwrite may take less than it is offered: if 4096 of 65536 bytes go, the next call offers
        // the other 61440 from where it stopped.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = pwrite(to, buffer + done, static_cast<std::size_t>(got - done), at + done);
            if (put < 0) return false;
            done += put;
        }
        at += got;
    }
    // Cuts the old tail last: 60 new bytes over a file of 100 would otherwise leave 40 old ones
    // behind.
    return ftruncate(to, st.st_size) == 0;
}

bool open_stream(Output* out, const struct stat& st, bool stream_allowed, std::string* error)
{
    if (!stream_allowed) return fail_with(error, out->name, "this output must be a regular file");
    // There is no O_NONBLOCK, so opening a FIFO waits here for a reader. O_NOCTTY keeps a terminal
    // device from becoming the tool's controlling terminal.
    const int fd = openat(out->directory, out->leaf.c_str(), O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    close_directory(&out->directory);
    if (fd < 0) return fail_with(error, out->name, std::strerror(errno));
    struct stat now;
    // Device and inode together identify a file. If they differ from what the earlier look found,
    // something else has taken the name since.
    if (fstat(fd, &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino) {
        close(fd);
        return fail_with(error, out->name, "it changed while it was being opened");
    }
    out->file = fdopen(fd, "wb");
    if (!out->file) {
        close(fd);
        return fail_with(error, out->name, std::strerror(errno));
    }
    // Two outputs may share a device such as a null device, never a FIFO.
    out->identity = {st.st_dev, st.st_ino, "", S_ISFIFO(st.st_mode)};
    out->stream = true;
    return true;
}

// The file itself, opened now so that a file the caller cannot write is
// refused before the work.
int open_in_place(Output* out, const struct stat& st)
{
    // Without O_TRUNC the old contents stay until copy_in_place. O_NONBLOCK keeps the open from
    // waiting if a FIFO has taken the name.
    const int fd = openat(out->directory, out->leaf.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat now;
    if (fstat(fd, &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino) {
        close(fd);
        errno = EAGAIN;
        return -1;
    }
    return fd;
}

// Where the bytes go while the work runs: a temporary beside the target, or
// the work file of a target written in place. A file of several names is
// written in place, so that every name shows the new bytes; but not another
// user's in a sticky directory, which the kernel would not let the caller
// open there either.
int open_temporary(Output* out, const OutputPlace& place, std::string* error)
{
    const struct stat& st = place.status;
    const bool shared =
        place.exists && st.st_nlink > 1 && !others_file_in_sticky_directory(place.directory_status, st);
    // If this open fails, in_place stays negative and a temporary beside the target is tried,
    // which then replaces this one name only.
    if (shared) out->in_place = open_in_place(out, st);
    if (out->in_place < 0) {
        const int fd = open_beside(out);
        if (fd >= 0) return fd;
        if (!place.exists) {
            fail_with(error, out->name,
                      "cannot make a file in " + place.directory_path + ": " + std::strerror(errno));
            return -1;
        }
        // No file can be made beside the target, but the target itself may still be writable, as
        // in a directory where the caller may not create files.
        out->in_place = open_in_place(out, st);
        if (out->in_place < 0) {
            fail_with(error, out->name, std::strerror(errno));
            return -1;
        }
    }
    const int fd = open_work_file();
    if (fd < 0)
        fail_with(error, out->name, "cannot make a temporary file: " + std::string(std::strerror(errno)));
    return fd;
}

}  // namespace

bool same_file(const FileIdentity& a, const FileIdentity& b)
{
    // An identity that is not known matches nothing, itself included. The name is empty for a file
    // that exists; a file still to be made carries its directory's device and inode with its own
    // leaf.
    return a.known && b.known && a.device == b.device && a.inode == b.inode && a.name == b.name;
}

void refuse_same(const ToolUsage& usage, const FileIdentity& a, const std::string& a_name,
                 const FileIdentity& b, const std::string& b_name)
{
    if (same_file(a, b)) usage_error(usage, a_name + " and " + b_name + " name the same file");
}

FileIdentity input_identity(const char* path)
{
    FileIdentity id;
    struct stat st;
    // stat follows links, so an input given through a symbolic link is compared by the file it
    // leads to.
    if (stat(path, &st) != 0) return id;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.known = true;
    return id;
}

bool open_output(Output* out, const char* name, bool stream_allowed, std::string* error)
{
    *out = Output{};
    out->name = name;
    if (out->name == "-") {
        if (!stream_allowed) return fail_with(error, name, "this output cannot go to standard output");
        if (isatty(1)) return fail_with(error, name, "standard output is a terminal");
        struct stat st;
        if (fstat(1, &st) != 0) return fail_with(error, name, std::strerror(errno));
        // Several outputs may share a character device, so its identity is left unknown; a pipe or
        // a file on standard output can still be matched.
        out->identity = {st.st_dev, st.st_ino, "", !S_ISCHR(st.st_mode)};
        out->file = stdout;
        // to_stdout keeps finish_output and discard_output from closing stdout, which was not
        // opened here.
        out->stream = out->to_stdout = true;
        return true;
    }
    OutputPlace place;
    std::string reason;
    if (!find_output_place(name, false, &place, &reason)) return fail_with(error, name, reason);
    // Later steps name files relative to this descriptor, so the final rename lands in the
    // directory found here even if its path has come to mean another.
    out->directory = place.directory;
    out->directory_path = place.directory_path;
    out->leaf = place.leaf;
    const struct stat& st = place.status;
    if (place.exists && !S_ISREG(st.st_mode)) {
        if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) return open_stream(out, st, stream_allowed, error);
        close_directory(&out->directory);
        if (S_ISDIR(st.st_mode)) return fail_with(error, name, "it is a directory");
        return fail_with(error, name, "it is neither a regular file nor a FIFO nor a device");
    }
    const struct stat& dir = place.directory_status;
    out->existed = place.exists;
    if (place.exists) {
        out->identity = {st.st_dev, st.st_ino, "", true};
        out->owner = st.st_uid;
        out->group = st.st_gid;
        out->mode = st.st_mode;
    } else {
        // A file still to be made has no inode. Its directory and leaf stand for it, so two
        // outputs aimed at one new file compare equal however the directory was spelled.
        out->identity = {dir.st_dev, dir.st_ino, place.leaf, true};
    }
    const int fd = open_temporary(out, place, error);
    if (fd < 0) {
        discard_output(out);
        return false;
    }
    // open_beside sets this path only for a named temporary; a file without a name is reached
    // through its descriptor.
    if (out->temporary.empty()) out->temporary = descriptor_path(fd);
    out->file = fdopen(fd, "wb");
    if (!out->file) {
        // fdopen takes the descriptor over only when it succeeds, and discard_output does not know
        // of it.
        close(fd);
        discard_output(out);
        return fail_with(error, name, "cannot set up its temporary file");
    }
    return true;
}

void reserve_output(Output* out, std::int64_t bytes)
{
    if (!out->file || out->stream) return;
    out->reserved = true;  // even a failed reservation may have given the file a size
    reserve_file_space(fileno(out->file), bytes);
}

bool finish_output(Output* out, std::string* error)
{
    if (!out->file) return fail_with(error, out->name, "it is not open");
    // The steps below work on the descriptor, so the bytes in stdio's buffer must reach it first.
    bool ok = std::fflush(out->file) == 0;
    int replaced = -1;
    if (ok && !out->stream) {
        const int fd = fileno(out->file);
        if (out->reserved) {
            // The stream's position is taken as the length, so the caller must leave it at the end
            // of its data. With 1000 bytes reserved and 640 written, the file is cut to 640.
            const off_t written = ftello(out->file);
            ok = written >= 0 && ftruncate(fd, written) == 0;
        }
        if (ok && out->in_place >= 0) {
            ok = copy_in_place(fd, out->in_place);
        } else if (ok) {
            set_final_mode(*out, fd);
            // Done before the new file takes the name, after which the old one could no longer be
            // found by it.
            if (out->existed) replaced = hold_replaced_file(out->directory, out->leaf.c_str());
            // An unnamed file has to be linked while it is still open, since closing it would
            // delete it. A named one is renamed further down, after fclose has succeeded.
            if (out->named.empty()) ok = link_into_place(out, fd);
        }
    }
    int reason = ok ? 0 : errno;
    // fclose runs even after a failure, but its own error counts only when nothing failed before,
    // so the first reason is the one reported.
    if (!out->to_stdout && std::fclose(out->file) != 0 && ok) {
        ok = false;
        reason = errno;
    }
    // The stream is gone whatever fclose returned, and discard_output must not close it again.
    out->file = nullptr;
    if (ok && !out->named.empty() &&
        renameat(out->directory, out->named.c_str(), out->directory, out->leaf.c_str()) != 0) {
        ok = false;
        reason = errno;
    }
    if (ok) {
        cleanup_forget(out->cleanup_slot);
        out->cleanup_slot = -1;
        // The temporary now bears the target's name. Clearing the old one leaves discard_output
        // nothing to unlink.
        out->named.clear();
        release_replaced_file(replaced);
    } else if (replaced >= 0) {
        close(replaced);
    }
    // Both outcomes pass here: after a failure it removes a named temporary, after success it only
    // closes the descriptors still held.
    discard_output(out);
    return ok || fail_with(error, out->name, std::strerror(reason));
}

void discard_output(Output* out)
{
    if (out->file && !out->to_stdout) std::fclose(out->file);
    out->file = nullptr;
    // Unlinked before the slot is given back, so that a signal in between still finds the file
    // registered.
    if (!out->named.empty()) unlinkat(out->directory, out->named.c_str(), 0);
    out->named.clear();
    cleanup_forget(out->cleanup_slot);
    out->cleanup_slot = -1;
    if (out->in_place >= 0) close(out->in_place);
    out->in_place = -1;
    close_directory(&out->directory);
}

bool open_output_directory(OutputDirectory* dir, const char* name, std::string* error)
{
    *dir = OutputDirectory{};
    dir->name = name;
    if (dir->name == "-") return fail_with(error, name, "a directory of files cannot go to standard output");
    OutputPlace place;
    std::string reason;
    if (!find_output_place(name, true, &place, &reason)) return fail_with(error, name, reason);
    dir->directory = place.directory;
    dir->leaf = place.leaf;
    const struct stat& st = place.status;
    if (place.exists) {
        if (!S_ISDIR(st.st_mode)) {
            close_directory(&dir->directory);
            return fail_with(error, name, "it is not a directory");
        }
        // rename() replaces only an empty directory, and an earlier run's
        // files must not pass for this run's.
        const int fd =
            openat(dir->directory, dir->leaf.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        DIR* listing = fd < 0 ? nullptr : fdopendir(fd);
        // fdopendir owns the descriptor only when it succeeds, so a failure closes it by hand.
        // errno is saved first because closing may change it.
        if (!listing) {
            const int why = errno;
            if (fd >= 0) close(fd);
            close_directory(&dir->directory);
            return fail_with(error, name, std::strerror(why));
        }
        bool empty = true;
        while (const dirent* entry = readdir(listing))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) empty = false;
        closedir(listing);
        if (!empty) {
            close_directory(&dir->directory);
            return fail_with(error, name, "the directory is not empty; remove it or name a new one");
        }
        dir->identity = {st.st_dev, st.st_ino, "", true};
    } else {
        dir->identity = {place.directory_status.st_dev, place.directory_status.st_ino, place.leaf, true};
    }
    int made = -1;
    for (int i = 0; i < name_tries && made != 0; ++i) {
        dir->named = unfinished_name(dir->leaf);
        // mkdirat fails on any name that exists, so a directory made here is new and empty. EEXIST
        // leads to another name; other errors end the loop.
        made = mkdirat(dir->directory, dir->named.c_str(), 0700);
        if (made != 0 && errno != EEXIST) break;
    }
    if (made != 0) {
        const int why = errno;
        close_directory(&dir->directory);
        return fail_with(error, name,
                         "cannot make a directory beside it: " + std::string(std::strerror(why)));
    }
    // Made private, then given the mode a new directory gets; where that is
    // refused it stays private, which is no loss to its owner.
    [[maybe_unused]] const int mode_set =
        fchmodat(dir->directory, dir->named.c_str(), creation_mode(0777), 0);
    dir->temporary = place.directory_path + "/" + dir->named;
    dir->cleanup_slot = cleanup_add(dir->temporary.c_str(), true);
    // Without a slot an early end would leave the directory behind, so it is removed while still
    // empty and the output is refused.
    if (dir->cleanup_slot < 0) {
        unlinkat(dir->directory, dir->named.c_str(), AT_REMOVEDIR);
        close_directory(&dir->directory);
        return fail_with(error, name, "cannot set up its temporary directory");
    }
    return true;
}

// The path goes through the unfinished name, so it holds only until finish_output_directory
// renames the directory.
std::string output_directory_path(const OutputDirectory& dir, const std::string& leaf)
{
    return dir.temporary + "/" + leaf;
}

bool finish_output_directory(OutputDirectory* dir, std::string* error)
{
    // If the target has gained files since it was found empty, the rename fails and they stay. The
    // slot is then still registered, so fail_cleanly removes the unfinished directory.
    if (renameat(dir->directory, dir->named.c_str(), dir->directory, dir->leaf.c_str()) != 0)
        return fail_with(error, dir->name, std::strerror(errno));
    cleanup_forget(dir->cleanup_slot);
    dir->cleanup_slot = -1;
    close_directory(&dir->directory);
    return true;
}

bool check_directory_place(const char* name, std::string* target, std::string* error)
{
    if (std::string(name) == "-")
        return fail_with(error, name, "a directory of files cannot go to standard output");
    OutputPlace place;
    std::string reason;
    if (!find_output_place(name, true, &place, &reason)) return fail_with(error, name, reason);
    // Nothing is created here; only the resolved path is wanted, so the directory's descriptor is
    // closed at once.
    close(place.directory);
    *target = place.directory_path == "/" ? "/" + place.leaf : place.directory_path + "/" + place.leaf;
    return !place.exists || S_ISDIR(place.status.st_mode) || fail_with(error, name, "it is not a directory");
}

bool make_directories(const std::string& path, std::string* error)
{
    std::string at;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        // Each step takes the path from its start up to the next slash: /a//b gives an empty
        // string, which is skipped, then /a, /a/ and /a//b.
        at = path.substr(0, end);
        start = end + 1;
        if (at.empty()) continue;
        if (mkdir(at.c_str(), 0777) == 0) continue;
        struct stat st;
        // A directory already there will do, even one another process has just made. stat follows
        // links, so a symbolic link to a directory passes too.
        if (errno == EEXIST && stat(at.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        *error = "cannot make the directory " + at + ": " +
                 (errno == EEXIST ? std::string("a file has that name") : std::strerror(errno));
        return false;
    }
    return true;
}
