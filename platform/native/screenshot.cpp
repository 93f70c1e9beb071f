/*
 * Queues pictures in a small ring and has one background thread write them as PNG files, leaving
 * the results in a second ring to be polled. save_screenshot copies a picture in, starting the
 * thread on first use, and signals it; work copies the oldest picture out, picks the directory,
 * calls write_screenshot and remembers the outcome. One lock guards both rings and the started and
 * stopping flags, and it is not held during the file work. At exit, written_at_exit lets the
 * thread empty the queue and then joins it.
 */
#include "platform/native/screenshot.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>

#include "platform/native/png_writer.h"
#include "platform/native/signals_blocked.h"

namespace {

constexpr int picture_max_bytes = 640 * 400 * 3;  // the text screen's pixels
constexpr int waiting_max = 4;
constexpr int outcomes_kept = 8;
constexpr int name_tries = 1000;

// Pictures handed over and not yet written, oldest first.
struct Waiting {
    int width;
    int height;
    std::time_t taken;
    std::uint8_t rgb[picture_max_bytes];
};
Waiting waiting[waiting_max];
// The next free slot is (first + count) % waiting_max: with first 3 and count 2, that is slot 1.
// The outcomes' ring works the same way.
int waiting_first = 0, waiting_count = 0;
ScreenshotOutcome outcomes[outcomes_kept];
int outcomes_first = 0, outcomes_count = 0;
// Plain pthread objects, never destroyed: the process may end with the
// thread waiting on them.
pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t wake = PTHREAD_COND_INITIALIZER;
bool worker_started = false, stopping = false;
pthread_t worker;
pid_t worker_process = 0;

// Holds `lock` for a scope, early returns included; a copy would unlock it twice, so copying is
// deleted.
struct Held {
    Held() { pthread_mutex_lock(&lock); }
    ~Held() { pthread_mutex_unlock(&lock); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
};

bool is_directory(const char* path)
{
    struct stat s {};
    return stat(path, &s) == 0 && S_ISDIR(s.st_mode);
}

// XDG_PICTURES_DIR from user-dirs.dirs: "$HOME/..." or a whole path.
bool configured_pictures_directory(const char* home, char* out, int size)
{
    char dirs[4096];
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/')
        std::snprintf(dirs, sizeof dirs, "%s/user-dirs.dirs", config);
    else
        std::snprintf(dirs, sizeof dirs, "%s/.config/user-dirs.dirs", home);
    std::FILE* f = std::fopen(dirs, "r");
    if (f == nullptr) return false;
    char line[4096];
    bool found = false;
    // Reading goes on past entries that are malformed or name no existing directory. On false,
    // `out` may hold a rejected path, which the caller must overwrite.
    while (!found && std::fgets(line, sizeof line, f) != nullptr) {
        const char key[] = "XDG_PICTURES_DIR=\"";
        if (std::strncmp(line, key, sizeof key - 1) != 0) continue;
        char* value = line + sizeof key - 1;
        char* end = std::strchr(value, '"');
        if (end == nullptr) continue;
        *end = 0;
        // With home "/home/u", the value "$HOME/Images" becomes "/home/u/Images".
        if (std::strncmp(value, "$HOME", 5) == 0)
            std::snprintf(out, static_cast<std::size_t>(size), "%s%s", home, value + 5);
        else if (value[0] == '/')
            std::snprintf(out, static_cast<std::size_t>(size), "%s", value);
        else
            continue;
        found = is_directory(out);
    }
    std::fclose(f);
    return found;
}

void remember(const ScreenshotOutcome& outcome)
{
    const Held held;
    if (outcomes_count == outcomes_kept) {  // nobody takes them: the oldest goes
        outcomes_first = (outcomes_first + 1) % outcomes_kept;
        --outcomes_count;
    }
    outcomes[(outcomes_first + outcomes_count) % outcomes_kept] = outcome;
    ++outcomes_count;
}

void* work(void*)
{
    // Static because its 768,000 bytes are much for a thread's stack; only the one worker uses it.
    static Waiting shot;  // the one being written, out of the queue
    for (;;) {
        {
            const Held held;
            while (waiting_count == 0 && !stopping) pthread_cond_wait(&wake, &lock);
            // `stopping` alone does not end the thread: it returns only once the queue is empty,
            // so pictures already accepted are still written.
            if (waiting_count == 0) return nullptr;
            const Waiting& first = waiting[waiting_first];
            shot.width = first.width;
            shot.height = first.height;
            shot.taken = first.taken;
            std::memcpy(shot.rgb, first.rgb, static_cast<std::size_t>(first.width) * first.height * 3);
            // The slot is freed before the slow writing starts, so four pictures can wait while a
            // fifth is being written.
            waiting_first = (waiting_first + 1) % waiting_max;
            --waiting_count;
        }
        char directory[screenshot_path_bytes];
        screenshot_directory(directory, sizeof directory);
        const ScreenshotOutcome outcome =
            write_screenshot(ScreenPicture{shot.width, shot.height, shot.rgb}, directory, shot.taken);
        if (outcome.saved)
            std::fprintf(stderr, "brondavo: screenshot saved as %s\n", outcome.path);
        else
            std::fprintf(stderr, "brondavo: could not write the screenshot %s: %s\n", outcome.path,
                         outcome.reason);
        remember(outcome);
    }
}

// At the program's end the pictures handed over are written first. This
// runs after the stand-in's own end (registered with atexit once started),
// which may hold the text screen, where F12 still works; a process forked
// from this one has no such thread to wait for.
struct WrittenAtExit {
    WrittenAtExit() = default;
    WrittenAtExit(const WrittenAtExit&) = delete;
    WrittenAtExit& operator=(const WrittenAtExit&) = delete;
    ~WrittenAtExit()
    {
        {
            const Held held;
            if (!worker_started || worker_process != getpid()) return;
            stopping = true;
        }
        // The lock must be released by now: the thread needs it to see `stopping` and to remember
        // its outcomes, so joining while holding it would never end.
        pthread_cond_broadcast(&wake);
        pthread_join(worker, nullptr);
    }
} written_at_exit;

// Under `lock`.
bool start_worker()
{
    // Tested before worker_started, so a picture arriving during the final emptying is refused
    // even though the thread still runs.
    if (stopping) return false;
    if (worker_started) return true;
    const int made = started_without_signals([] { return pthread_create(&worker, nullptr, work, nullptr); });
    if (made != 0) return false;
    pthread_setname_np(worker, "brondavo-shots");
    worker_started = true;
    worker_process = getpid();
    return true;
}

void fail_with(ScreenshotOutcome* outcome, int reason)
{
    outcome->saved = false;
    std::snprintf(outcome->reason, sizeof outcome->reason, "%s", std::strerror(reason));
}

// Rewrites the whole path for try n, so outcome->path is the name being tried: no suffix for 0,
// "-2" for 2.
void name_in(ScreenshotOutcome* outcome, const char* directory, const char* stamp, int n)
{
    if (n == 0)
        std::snprintf(outcome->path, sizeof outcome->path, "%s/brondavo-%s.png", directory, stamp);
    else
        std::snprintf(outcome->path, sizeof outcome->path, "%s/brondavo-%s-%d.png", directory, stamp, n);
}

const char* leaf_of(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash == nullptr ? path : slash + 1;
}

}  // namespace

// Both sizes must be positive, or a division by zero follows.
PictureBlock screenshot_block(int w, int h)
{
    // kx * w : ky * h = 4 : 3, that is kx * 3w = ky * 4h.
    const long g = std::gcd(3L * w, 4L * h);
    // For 320x200, 3w is 960, 4h is 800 and g is 160, which gives a 5x6 block.
    int kx = static_cast<int>(4L * h / g);
    int ky = static_cast<int>(3L * w / g);
    // Rounds up to reach 1,200 rows: 160x100 also starts from 5x6, but that is only 600 rows, so n
    // is 2 and the block 10x12.
    const int n = std::max(1, (1200 + ky * h - 1) / (ky * h));
    return PictureBlock{kx * n, ky * n};
}

void screenshot_directory(char* path, int size)
{
    const auto out = static_cast<std::size_t>(size);
    const char* set = std::getenv("XDG_PICTURES_DIR");
    // A relative path, or one that is not an existing directory, is passed over for the next
    // choice.
    if (set != nullptr && set[0] == '/' && is_directory(set)) {
        std::snprintf(path, out, "%s", set);
        return;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        if (configured_pictures_directory(home, path, size)) return;
        std::snprintf(path, out, "%s/Pictures", home);
        if (is_directory(path)) return;
    }
    if (getcwd(path, out) == nullptr) std::snprintf(path, out, ".");
}

ScreenshotOutcome write_screenshot(ScreenPicture picture, const char* directory, std::time_t taken)
{
    ScreenshotOutcome outcome;
    std::tm local{};
    localtime_r(&taken, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    name_in(&outcome, directory, stamp, 0);
    const PictureBlock block = screenshot_block(picture.width, picture.height);
    // Later opens, links and removals are relative to this descriptor, so they stay in the same
    // directory even if its path is renamed meanwhile.
    const int dir = open(directory, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        fail_with(&outcome, errno);
        return outcome;
    }
    // Unnamed until complete, then linked in under the first free name:
    // linkat never replaces a name, nor follows one.
    int fd = openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    const bool unnamed = fd >= 0;
    // Counts the names tried, in step with outcome.path; whichever loop runs below leaves the path
    // at the name it stopped on.
    int n = 0;
    // These errors are how a kernel or file system without O_TMPFILE answers; others, such as a
    // lack of permission, are reported as the failure.
    if (!unnamed && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        for (; n < name_tries; name_in(&outcome, directory, stamp, ++n)) {
            // O_EXCL makes an occupied name fail with EEXIST, which moves on to the next number;
            // any other error ends the search.
            fd = openat(dir, leaf_of(outcome.path), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        0666);
            if (fd >= 0 || errno != EEXIST) break;
        }
    }
    if (fd < 0) {
        fail_with(&outcome, errno);
        close(dir);
        return outcome;
    }
    bool ok = write_png_blocks(fd, picture.rgb, picture.width, picture.height, block.width, block.height);
    // Saved at once, because later calls may change errno.
    int reason = errno;
    if (ok && unnamed) {
        char self[64];
        std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
        // Linking through /proc/self/fd needs no special privilege, and AT_SYMLINK_FOLLOW makes
        // the link lead to the open file itself. `ok` starts false again, so running out of names
        // counts as failure.
        for (ok = false; n < name_tries; name_in(&outcome, directory, stamp, ++n)) {
            ok = linkat(AT_FDCWD, self, dir, leaf_of(outcome.path), AT_SYMLINK_FOLLOW) == 0;
            if (ok || errno != EEXIST) break;
        }
        reason = errno;
    }
    // close can still report a late write error; by then the file has its name, so the name is
    // removed again.
    if (close(fd) != 0 && ok) {
        ok = false;
        reason = errno;
        unlinkat(dir, leaf_of(outcome.path), 0);
    } else if (!ok && !unnamed) {
        // A file created under its name would stay behind half written; an unnamed one disappears
        // when closed.
        unlinkat(dir, leaf_of(outcome.path), 0);
    }
    close(dir);
    outcome.saved = ok;
    if (!ok) fail_with(&outcome, reason);
    return outcome;
}

bool save_screenshot(ScreenPicture picture)
{
    const std::size_t bytes = static_cast<std::size_t>(picture.width) * picture.height * 3;
    const char* refused = nullptr;
    {
        const Held held;
        // The size is checked before anything is copied into the fixed slot, and the thread is
        // started last, so a refused picture never starts it.
        if (picture.width <= 0 || picture.height <= 0 || bytes > sizeof waiting[0].rgb)
            refused = "the picture is too large";
        else if (waiting_count == waiting_max)
            refused = "the screenshots before it are still being written";
        else if (!start_worker())
            refused = "no thread to write it";
        if (refused == nullptr) {
            Waiting& slot = waiting[(waiting_first + waiting_count) % waiting_max];
            slot.width = picture.width;
            slot.height = picture.height;
            // The time of the request, not of the writing, which may come later; it becomes the
            // file name's stamp.
            slot.taken = std::time(nullptr);
            std::memcpy(slot.rgb, picture.rgb, bytes);
            ++waiting_count;
        }
    }
    if (refused != nullptr) {
        std::fprintf(stderr, "brondavo: no screenshot: %s\n", refused);
        return false;
    }
    // Signalling after the unlock loses no wake-up, since the thread checks waiting_count under
    // the lock before it sleeps.
    pthread_cond_signal(&wake);
    return true;
}

bool take_screenshot_outcome(ScreenshotOutcome* outcome)
{
    const Held held;
    // With nothing to take, the caller's `outcome` is left as it was.
    if (outcomes_count == 0) return false;
    *outcome = outcomes[outcomes_first];
    outcomes_first = (outcomes_first + 1) % outcomes_kept;
    --outcomes_count;
    return true;
}
