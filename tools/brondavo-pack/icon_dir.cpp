/*
 * Puts the icon set into a directory in two steps that share one IconTree: open_icon_tree settles
 * and checks the target, then write_icon_tree draws and moves. The list from icon_tree_files
 * drives both, so what is checked is what gets written. The files go to a staging directory first,
 * and renames start only once the last one is closed. A new target is finished as a whole; an
 * existing one takes, for each icon, the topmost piece it lacks.
 */
#include "icon_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "icon.h"
#include "tools/common/cleanup.h"
#include "tools/common/output_file.h"
#include "tools/common/png_file.h"

namespace {

constexpr const char* icon_leaf = "apps/brondavo";

std::string size_directory(int size)
{
    return std::to_string(size) + "x" + std::to_string(size);
}

bool fail_with(std::string* error, const std::string& name, const std::string& reason)
{
    *error = "cannot write " + name + ": " + reason;
    return false;
}

enum class Entry { missing, directory, file, other };

Entry entry_at(const std::string& path)
{
    struct stat st;
    // stat follows links, so a link to a directory counts as that directory. A failure other than
    // ENOENT, such as a parent that may not be searched, becomes other, which open_icon_tree
    // refuses rather than taking the path as free.
    if (stat(path.c_str(), &st) != 0) return errno == ENOENT ? Entry::missing : Entry::other;
    if (S_ISDIR(st.st_mode)) return Entry::directory;
    return S_ISREG(st.st_mode) ? Entry::file : Entry::other;
}

// Writes a new file made exclusively, keeping the reason of a failure in errno.
template <typename Write>
bool write_new_file(const std::string& path, Write write)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        close(fd);
        return false;
    }
    bool ok = write(file);
    int reason = errno;
    // fclose flushes what is still buffered, so a full disk may show only here. The reason of an
    // earlier failed write is already saved, since fclose may change errno.
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        reason = errno;
    }
    errno = reason;
    return ok;
}

// Of DIR/top/apps/leaf, the first part DIR has not got yet, as a path
// below DIR; empty when the whole path is there.
std::string first_missing(const std::string& dir, const std::string& file)
{
    // Cuts the name at each slash, shortest first: if DIR has 48x48 but no apps in it,
    // 48x48/apps/brondavo.png gives 48x48/apps.
    for (std::size_t slash = file.find('/'); slash != std::string::npos; slash = file.find('/', slash + 1))
        if (entry_at(dir + "/" + file.substr(0, slash)) == Entry::missing) return file.substr(0, slash);
    return entry_at(dir + "/" + file) == Entry::missing ? file : "";
}

}  // namespace

std::vector<std::string> icon_tree_files()
{
    std::vector<std::string> files;
    for (const int size : icon_sizes) files.push_back(size_directory(size) + "/" + icon_leaf + ".png");
    files.push_back(std::string("scalable/") + icon_leaf + ".svg");
    return files;
}

bool open_icon_tree(IconTree* tree, const char* name, std::string* error)
{
    *tree = IconTree{};
    tree->name = name;
    if (!check_directory_place(name, &tree->target, error)) return false;
    tree->target_exists = entry_at(tree->target) == Entry::directory;
    if (!tree->target_exists) return open_output_directory(&tree->staging, name, error);
    // What is there must take the new files: directories where the tree
    // has directories, writable where a part is moved in, and at most an
    // older icon where an icon goes.
    for (const std::string& file : icon_tree_files()) {
        std::string at = tree->target;
        std::size_t start = 0;
        for (std::size_t slash; (slash = file.find('/', start)) != std::string::npos; start = slash + 1) {
            const std::string part = tree->target + "/" + file.substr(0, slash);
            const Entry e = entry_at(part);
            if (e == Entry::missing) break;
            if (e != Entry::directory) return fail_with(error, name, part + " is not a directory");
            at = part;
        }
        const std::string icon = tree->target + "/" + file;
        const Entry e = entry_at(icon);
        if (e != Entry::missing && e != Entry::file)
            return fail_with(error, name, icon + " is not a regular file");
        // Here at is the deepest directory already there, the one a rename will add an entry to,
        // which takes write and search permission. With DIR/48x48 but no apps below it, that is
        // DIR/48x48.
        if (access(at.c_str(), W_OK | X_OK) != 0)
            return fail_with(error, name, at + ": " + std::strerror(errno));
    }
    return open_output_directory(&tree->staging, (tree->target + "/.brondavo-icons").c_str(), error);
}

bool write_icon_tree(IconTree* tree, std::string* error)
{
    static std::uint8_t rgba[largest_icon_size * largest_icon_size * 4];
    const std::vector<std::string> files = icon_tree_files();
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string path = output_directory_path(tree->staging, files[i]);
        if (!make_directories(path.substr(0, path.rfind('/')), error)) return false;
        bool written;
        // The first files pair with icon_sizes by index, in the order icon_tree_files adds them;
        // the one left over is the SVG.
        if (i < std::size(icon_sizes)) {
            const int size = icon_sizes[i];
            draw_icon(size, rgba);
            written = write_new_file(path, [&](std::FILE* f) {
                return write_png_stream(f, {rgba, size, size, 4}, 9);
            });
        } else {
            written = write_new_file(path, write_icon_svg);
        }
        if (!written) return fail_with(error, tree->name, files[i] + ": " + std::strerror(errno));
    }
    // Into place: the whole tree when DIR is new; else each part DIR lacks,
    // or the icon itself over the older one.
    if (!tree->target_exists) return finish_output_directory(&tree->staging, error);
    for (const std::string& file : files) {
        std::string part = first_missing(tree->target, file);
        // Nothing missing means an older icon is there, and the rename replaces it. Each icon has
        // a top directory of its own, so moving a whole part does not take another icon's source
        // along.
        if (part.empty()) part = file;
        const std::string from = output_directory_path(tree->staging, part), to = tree->target + "/" + part;
        if (std::rename(from.c_str(), to.c_str()) != 0)
            return fail_with(error, tree->name, to + ": " + std::strerror(errno));
    }
    // At most emptied directories are left here, so a failed removal is ignored: the icons are
    // already in place.
    std::error_code ignored;
    std::filesystem::remove_all(tree->staging.temporary, ignored);
    cleanup_forget(tree->staging.cleanup_slot);
    return true;
}
