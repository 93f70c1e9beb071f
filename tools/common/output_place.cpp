/*
 * Turns an output's name into a directory held open and a last part looked up in it.
 * find_output_place clears the result and leaves the work to resolve: split cuts the name, the
 * directory part is opened, and a link met at the last part either changes that part alone or,
 * through enter, also swaps the held directory. The loop ends at something that is not a link, at
 * a free name or at an error, after which the descriptor is closed.
 */
#include "tools/common/output_place.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

namespace {

constexpr int max_links = 40;  // as the kernel's limit

bool sticky_and_world_writable(const struct stat& directory)
{
    return (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
}

bool fail_with(std::string* error, const std::string& reason)
{
    *error = reason;
    return false;
}

// The directory part of a path ("." for none) and its last part.
void split(const std::string& path, std::string* directory, std::string* leaf)
{
    // "a/b" gives "a" and "b", "/x" gives "/" and "x", and "a/" gives an empty last part, which
    // resolve refuses.
    const std::size_t slash = path.find_last_of('/');
    *leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    *directory = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

std::string without_trailing_slashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string directory_problem(const std::string& directory, int error)
{
    if (error == ENOENT) return "the directory " + directory + " does not exist";
    if (error == ENOTDIR) return directory + " is not a directory";
    return directory + ": " + std::strerror(error);
}

// Steps into `sub` (relative to the directory held, or absolute).
bool enter(OutputPlace* place, const std::string& sub, std::string* error)
{
    // An absolute `sub` makes openat ignore the held directory. The old descriptor is closed only
    // once the new one is open, so after a failure `place` still owns exactly one, which
    // find_output_place closes.
    const int next = openat(place->directory, sub.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const std::string path = sub[0] == '/' ? sub : place->directory_path + "/" + sub;
    if (next < 0) return fail_with(error, directory_problem(path, errno));
    close(place->directory);
    place->directory = next;
    place->directory_path = path;
    return true;
}

bool resolve(const std::string& name, bool directory, OutputPlace* place, std::string* error)
{
    std::string sub;
    split(directory ? without_trailing_slashes(name) : name, &sub, &place->leaf);
    place->directory = open(sub.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (place->directory < 0) return fail_with(error, directory_problem(sub, errno));
    place->directory_path = sub;
    for (int links = 0;; ++links) {
        if (place->leaf.empty()) return fail_with(error, "the name ends in /");
        // Keeps room for a temporary's suffix: with NAME_MAX at 255, a last part of 237 bytes
        // passes and one of 238 is refused. Tested every round, since a link can bring in a longer
        // name.
        if (place->leaf.size() + unfinished_suffix_length > NAME_MAX)
            return fail_with(error, "the name is too long");
        if (fstat(place->directory, &place->directory_status) != 0)
            return fail_with(error, std::strerror(errno));
        struct stat& st = place->status;
        if (fstatat(place->directory, place->leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) return fail_with(error, std::strerror(errno));
            // A free name is a success, also at the end of a dangling link; `status` does not
            // describe the leaf then and must not be read.
            place->exists = false;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            place->exists = true;
            return true;
        }
        // Forty links are followed and one more gives ELOOP, which also ends a cycle.
        if (links == max_links) return fail_with(error, std::strerror(ELOOP));
        if (!may_follow_link(place->directory_status, st))
            return fail_with(error, "it is a link of another user's in the sticky directory " +
                                        place->directory_path + ", which is not followed");
        char target[PATH_MAX];
        const ssize_t n = readlinkat(place->directory, place->leaf.c_str(), target, sizeof target - 1);
        if (n <= 0) return fail_with(error, std::strerror(n < 0 ? errno : ENOENT));
        std::string link(target, static_cast<std::size_t>(n));
        if (directory) link = without_trailing_slashes(link);
        // A target without a slash lies in the directory already held, so only the last part
        // changes.
        if (link.find('/') == std::string::npos) {
            place->leaf = link;
            continue;
        }
        // The target's directory part is taken from the link's own directory, not from the working
        // directory.
        split(link, &sub, &place->leaf);
        if (!enter(place, sub, error)) return false;
    }
}

}  // namespace

bool may_follow_link(const struct stat& directory, const struct stat& link)
{
    return !sticky_and_world_writable(directory) || link.st_uid == geteuid() ||
           link.st_uid == directory.st_uid;
}

bool others_file_in_sticky_directory(const struct stat& directory, const struct stat& file)
{
    return sticky_and_world_writable(directory) && file.st_uid != geteuid() &&
           file.st_uid != directory.st_uid;
}

bool find_output_place(const std::string& name, bool directory, OutputPlace* place, std::string* error)
{
    *place = OutputPlace{};
    if (resolve(name, directory, place, error)) return true;
    if (place->directory >= 0) close(place->directory);
    place->directory = -1;
    return false;
}

std::string unfinished_name(const std::string& leaf)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[6];
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        // No entropy yet: the names are made with O_EXCL all the same.
        const unsigned long mix = static_cast<unsigned long>(std::time(nullptr)) * 2654435761u ^
                                  static_cast<unsigned long>(getpid()) ^
                                  reinterpret_cast<unsigned long>(&bytes);
        for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(mix >> (i * 5));
    }
    std::string name = leaf + ".unfinished-";
    // sizeof counts the closing zero, so the modulus is 62: a byte of 200 picks index 14, the
    // letter O.
    for (const unsigned char b : bytes) name += letters[b % (sizeof letters - 1)];
    return name;
}
