#include "tools/common/output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "tools/common/cleanup.h"
#include "tools/common/options.h"

namespace {

std::string directory_of(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string leaf_of(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t creation_mode(mode_t wanted)
{
    const mode_t mask = umask(0);
    umask(mask);
    return wanted & ~mask;
}

bool fail_with(std::string* error, const std::string& name, const std::string& reason)
{
    *error = "cannot write " + name + ": " + reason;
    return false;
}

// The parent of a file still to be made must be a directory we can enter.
bool check_parent(const std::string& name, const std::string& target, FileIdentity* identity,
                  std::string* error)
{
    const std::string dir = directory_of(target);
    struct stat st;
    if (stat(dir.c_str(), &st) != 0) {
        if (errno == ENOENT) return fail_with(error, name, "the directory " + dir + " does not exist");
        return fail_with(error, name, dir + ": " + std::strerror(errno));
    }
    if (!S_ISDIR(st.st_mode)) return fail_with(error, name, dir + " is not a directory");
    identity->device = st.st_dev;
    identity->inode = st.st_ino;
    identity->name = leaf_of(target);
    identity->known = true;
    return true;
}

// A leaf name's length limit leaves room for the temporary's additions.
bool check_leaf(const std::string& name, const std::string& target, std::string* error)
{
    if (leaf_of(target).empty()) return fail_with(error, name, "the name ends in /");
    if (leaf_of(target).size() + 9 > NAME_MAX) return fail_with(error, name, "the name is too long");
    return true;
}

}  // namespace

bool same_file(const FileIdentity& a, const FileIdentity& b)
{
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
    if (stat(path, &st) != 0) return id;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.known = true;
    return id;
}

std::string follow_links(const std::string& path)
{
    std::string at = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        char link[PATH_MAX];
        const ssize_t n = readlink(at.c_str(), link, sizeof link - 1);
        if (n <= 0) return at;
        link[n] = 0;
        at = link[0] == '/' ? std::string(link) : directory_of(at) + "/" + link;
    }
    return at;  // a loop: the open that follows reports it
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
        out->identity = {st.st_dev, st.st_ino, "", !S_ISCHR(st.st_mode)};
        out->file = stdout;
        out->stream = out->to_stdout = true;
        return true;
    }
    out->target = follow_links(name);
    if (!check_leaf(name, out->target, error)) return false;
    struct stat st;
    const bool exists = stat(out->target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return fail_with(error, name, std::strerror(errno));
    if (exists && S_ISDIR(st.st_mode)) return fail_with(error, name, "it is a directory");
    if (exists && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) {
        if (!stream_allowed) return fail_with(error, name, "this output must be a regular file");
        const int fd = open(out->target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return fail_with(error, name, std::strerror(errno));
        out->file = fdopen(fd, "wb");
        if (!out->file) {
            close(fd);
            return fail_with(error, name, std::strerror(errno));
        }
        // Two outputs may share a device such as a null device, never a FIFO.
        out->identity = {st.st_dev, st.st_ino, "", S_ISFIFO(st.st_mode)};
        out->stream = true;
        return true;
    }
    if (exists && !S_ISREG(st.st_mode))
        return fail_with(error, name, "it is neither a regular file nor a FIFO nor a device");
    if (exists) {
        out->identity = {st.st_dev, st.st_ino, "", true};
    } else if (!check_parent(name, out->target, &out->identity, error)) {
        return false;
    }
    // mkstemp's name is unpredictable and made with O_EXCL, so nothing
    // planted beside the target is ever opened.
    std::string pattern = directory_of(out->target) + "/." + leaf_of(out->target) + ".XXXXXX";
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return fail_with(error, name, "cannot make a file beside it: " + std::string(std::strerror(errno)));
    out->temporary = pattern;
    out->cleanup_slot = cleanup_add(out->temporary.c_str(), false);
    fchmod(fd, exists ? (st.st_mode & 07777) : creation_mode(0666));
    out->file = fdopen(fd, "wb");
    if (!out->file || out->cleanup_slot < 0) {
        if (out->file)
            std::fclose(out->file);
        else
            close(fd);
        out->file = nullptr;
        discard_output(out);
        return fail_with(error, name, "cannot set up its temporary file");
    }
    return true;
}

bool finish_output(Output* out, std::string* error)
{
    if (!out->file) return fail_with(error, out->name, "it is not open");
    bool ok = std::fflush(out->file) == 0;
    int reason = ok ? 0 : errno;
    if (!out->to_stdout) {
        if (std::fclose(out->file) != 0 && ok) {
            ok = false;
            reason = errno;
        }
    }
    out->file = nullptr;
    if (ok && !out->temporary.empty() && std::rename(out->temporary.c_str(), out->target.c_str()) != 0) {
        ok = false;
        reason = errno;
    }
    if (!ok) {
        discard_output(out);
        return fail_with(error, out->name, std::strerror(reason));
    }
    cleanup_forget(out->cleanup_slot);
    out->cleanup_slot = -1;
    out->temporary.clear();
    return true;
}

void discard_output(Output* out)
{
    if (out->file && !out->to_stdout) std::fclose(out->file);
    out->file = nullptr;
    if (!out->temporary.empty()) unlink(out->temporary.c_str());
    cleanup_forget(out->cleanup_slot);
    out->cleanup_slot = -1;
    out->temporary.clear();
}

bool open_output_directory(OutputDirectory* dir, const char* name, std::string* error)
{
    *dir = OutputDirectory{};
    dir->name = name;
    if (dir->name == "-") return fail_with(error, name, "a directory of files cannot go to standard output");
    dir->target = follow_links(name);
    while (dir->target.size() > 1 && dir->target.back() == '/') dir->target.pop_back();
    if (!check_leaf(name, dir->target, error)) return false;
    struct stat st;
    if (stat(dir->target.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode)) return fail_with(error, name, "it is not a directory");
        // rename() replaces only an empty directory, and an earlier run's
        // files must not pass for this run's.
        DIR* listing = opendir(dir->target.c_str());
        if (!listing) return fail_with(error, name, std::strerror(errno));
        bool empty = true;
        while (const dirent* entry = readdir(listing))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) empty = false;
        closedir(listing);
        if (!empty) return fail_with(error, name, "the directory is not empty; remove it or name a new one");
        dir->identity = {st.st_dev, st.st_ino, "", true};
    } else if (errno != ENOENT) {
        return fail_with(error, name, std::strerror(errno));
    } else if (!check_parent(name, dir->target, &dir->identity, error)) {
        return false;
    }
    std::string pattern = directory_of(dir->target) + "/." + leaf_of(dir->target) + ".XXXXXX";
    if (!mkdtemp(pattern.data()))
        return fail_with(error, name,
                         "cannot make a directory beside it: " + std::string(std::strerror(errno)));
    chmod(pattern.c_str(), creation_mode(0777));
    dir->temporary = pattern;
    dir->cleanup_slot = cleanup_add(dir->temporary.c_str(), true);
    if (dir->cleanup_slot < 0) {
        rmdir(dir->temporary.c_str());
        return fail_with(error, name, "cannot set up its temporary directory");
    }
    return true;
}

std::string output_directory_path(const OutputDirectory& dir, const std::string& leaf)
{
    return dir.temporary + "/" + leaf;
}

bool finish_output_directory(OutputDirectory* dir, std::string* error)
{
    if (std::rename(dir->temporary.c_str(), dir->target.c_str()) != 0) {
        return fail_with(error, dir->name, std::strerror(errno));
    }
    cleanup_forget(dir->cleanup_slot);
    dir->cleanup_slot = -1;
    return true;
}

bool check_directory_place(const char* name, std::string* error)
{
    if (std::string(name) == "-")
        return fail_with(error, name, "a directory of files cannot go to standard output");
    const std::string target = follow_links(name);
    struct stat st;
    if (stat(target.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) || fail_with(error, name, "it is not a directory");
    if (errno != ENOENT) return fail_with(error, name, std::strerror(errno));
    FileIdentity ignored;
    return check_parent(name, target, &ignored, error);
}

bool make_directories(const std::string& path, std::string* error)
{
    std::string at;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        at = path.substr(0, end);
        start = end + 1;
        if (at.empty()) continue;
        if (mkdir(at.c_str(), 0777) == 0) continue;
        struct stat st;
        if (errno == EEXIST && stat(at.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        *error = "cannot make the directory " + at + ": " +
                 (errno == EEXIST ? std::string("a file has that name") : std::strerror(errno));
        return false;
    }
    return true;
}
