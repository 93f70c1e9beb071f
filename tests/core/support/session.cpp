/*
 * Runs the show program and an Xvfb server as child processes and observes them from the test's
 * side. A session goes from start_session through the waiting and typing calls, which gather
 * terminal output and the exit status in Session, to end_session, which kills a program that still
 * runs and closes the terminal. Waits work in short slices against a fixed deadline, so that
 * output is drained and an exit noticed along the way. The window functions stand apart from
 * Session: they take a display name and a window id, and use either xdotool through a shell or
 * Xlib functions looked up at run time.
 */
#include "tests/core/support/session.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

using steady = std::chrono::steady_clock;

// Rounds down to whole milliseconds and never goes negative, since poll would take a negative
// timeout as "wait forever". The last fraction of a millisecond already counts as expired.
int ms_left(steady::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

bool exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

// Reads what the terminal has, waiting up to timeout_ms for the first bytes.
void read_terminal(Session* s, int timeout_ms)
{
    // Makes at most one read of up to 4096 bytes, so callers loop to get longer output. A timeout
    // or a failed read leaves output unchanged.
    pollfd p{s->master, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return;
    char buffer[4096];
    const ssize_t n = read(s->master, buffer, sizeof buffer);
    if (n > 0) s->output.append(buffer, static_cast<std::size_t>(n));
}

// Collects the exit status without blocking. A child can be reaped only once, so the exited flag
// keeps later calls away from a pid that is no longer ours. The status is the raw wait status, to
// be taken apart with WIFEXITED and WEXITSTATUS.
void check_exit(Session* s)
{
    if (s->exited || s->pid <= 0) return;
    int status = 0;
    if (waitpid(s->pid, &status, WNOHANG) == s->pid) {
        s->exited = true;
        s->status = status;
    }
}

}  // namespace

std::string run_directory()
{
    const char* dir = std::getenv("BRONDAVO_RUN_DIR");
    // A variable that is set but empty counts as not set.
    return dir != nullptr && *dir != 0 ? dir : BRONDAVO_BINARY_DIR;
}

std::string missing_show_files()
{
    // With only the binary present the result reads "DIR lacks brondavo.dat, brondavo.xm".
    std::string missing;
    for (const char* name : {"brondavo", "brondavo.dat", "brondavo.xm"})
        if (!exists(run_directory() + "/" + name)) missing += std::string(missing.empty() ? "" : ", ") + name;
    if (!missing.empty()) missing = run_directory() + " lacks " + missing;
    return missing;
}

// With -displayfd the server picks a free display number itself and writes it, with a newline,
// into the pipe once it accepts clients. Waiting for that line therefore also waits for the server
// to be ready.
bool start_x_server(XServer* server, const char* screen)
{
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        close(fds[0]);
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
        // The descriptor number goes on the command line, and the pipe's write end stays open
        // across exec because pipe() does not mark it close-on-exec.
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        // Leaves without running the exit handlers or flushing the stdio buffers that the child
        // copied from the test process.
        _exit(127);
    }
    // With the parent's copy of the write end closed, a server that dies early shows up as end of
    // file, instead of using up the 20 seconds.
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto deadline = steady::now() + std::chrono::seconds(20);
    // The number may arrive in pieces, so only the newline marks it as complete.
    while (number.find('\n') == std::string::npos && poll(&p, 1, ms_left(deadline)) > 0) {
        char c[16];
        const ssize_t n = read(fds[0], c, sizeof c);
        if (n <= 0) break;
        number.append(c, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    // Recorded before the check below, so that stop_x_server can kill and reap a server that never
    // reported.
    server->pid = pid;
    if (number.find('\n') == std::string::npos) {
        stop_x_server(server);
        return false;
    }
    // "99" and a newline become ":99".
    server->display = ":" + number.substr(0, number.find('\n'));
    return true;
}

void stop_x_server(XServer* server)
{
    // A pid of 0 or -1 would make kill signal a whole group of processes. Resetting pid to -1 at
    // the end makes a second call do nothing.
    if (server->pid <= 0) return;
    kill(server->pid, SIGTERM);
    waitpid(server->pid, nullptr, 0);
    server->pid = -1;
}

// True means only that the fork worked. A failure later in the child appears as its exit status:
// 125 for the input file, 126 for the directory, 127 for the program itself.
bool start_session(Session* s, const std::string& display, const char* input)
{
    if (openpty(&s->master, &s->slave, nullptr, nullptr, nullptr) != 0) return false;
    // Taken before the fork, so these are the settings from before the program could touch them;
    // terminal_as_found compares against them.
    tcgetattr(s->slave, &s->initial);
    const std::string program = run_directory() + "/brondavo";
    const std::string dir = s->directory.empty() ? run_directory() : s->directory;
    std::vector<char*> argv{const_cast<char*>("brondavo")};
    for (const std::string& a : s->arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // Only a session leader without a controlling terminal can acquire one, so setsid has to
        // come before TIOCSCTTY.
        setsid();
        ioctl(s->slave, TIOCSCTTY, 0);
        dup2(s->slave, 0);
        dup2(s->slave, 1);
        dup2(s->slave, 2);
        close(s->master);
        close(s->slave);
        // Replaces standard input only; output still goes to the terminal. The file is opened
        // before chdir, so a relative path is resolved from the test's own directory.
        if (input != nullptr) {
            const int in = open(input, O_RDONLY);
            if (in < 0) _exit(125);
            dup2(in, 0);
            close(in);
        }
        if (chdir(dir.c_str()) != 0) _exit(126);
        // Keeps the program off the developer's own Wayland desktop.
        unsetenv("WAYLAND_DISPLAY");
        if (display.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", display.c_str(), 1);
        // SDL's own software renderer, and no GL behind the window surface:
        // under Xvfb GL is Mesa's llvmpipe, whose worker threads sanitizers
        // cannot see into, and which crowds a small machine running many
        // tests at once.
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        // Applied last, so a test can override the display and SDL settings made above. The split
        // is at the first equals sign: "A=b=c" sets A to "b=c".
        for (const std::string& change : s->environment) {
            const std::size_t equals = change.find('=');
            if (equals == std::string::npos)
                unsetenv(change.c_str());
            else
                setenv(change.substr(0, equals).c_str(), change.c_str() + equals + 1, 1);
        }
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    s->pid = pid;
    return true;
}

// Searches the output gathered since the start of the session, so text that appeared before this
// call succeeds at once.
bool wait_for_output(Session* s, const std::string& text, int timeout_ms)
{
    const auto deadline = steady::now() + std::chrono::milliseconds(timeout_ms);
    while (s->output.find(text) == std::string::npos) {
        check_exit(s);
        if (s->exited) {
            read_terminal(s, 0);
            return s->output.find(text) != std::string::npos;
        }
        if (ms_left(deadline) == 0) return false;
        // Slices of at most 50 ms let the loop notice an exit soon, even when the program prints
        // nothing.
        read_terminal(s, std::min(ms_left(deadline), 50));
    }
    return true;
}

void type_keys(Session* s, const std::string& keys)
{
    // Type only once the program is waiting for a key: a key typed ahead,
    // while the terminal still echoes, would show up on the prompt line.
    const auto deadline = steady::now() + std::chrono::milliseconds(10000);
    while (!terminal_in_character_mode(*s) && steady::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Bytes written to the master side reach the program as typed input. This also happens when
    // the ten seconds above run out.
    if (write(s->master, keys.data(), keys.size()) < 0) std::perror("typing into the terminal");
}

// Keeps reading while it waits: a terminal's buffer is finite, and a program blocked on writing to
// it would never exit.
bool wait_for_exit(Session* s, int timeout_ms)
{
    const auto deadline = steady::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        check_exit(s);
        read_terminal(s, s->exited ? 0 : std::min(ms_left(deadline), 50));
        if (s->exited) {
            // Whatever is still in the terminal's buffer.
            pollfd p{s->master, POLLIN, 0};
            // Reads on until the terminal has been quiet for 50 ms, so output holds the program's
            // last message. If poll reports something but no bytes arrive, the loop stops rather
            // than spin.
            while (poll(&p, 1, 50) > 0) {
                const std::size_t before = s->output.size();
                read_terminal(s, 0);
                if (s->output.size() == before) break;
            }
            return true;
        }
        if (ms_left(deadline) == 0) return false;
    }
}

void end_session(Session* s)
{
    // Reaps a program that has already ended and keeps its real status. One that is killed below
    // gets exited set, but its status is not stored.
    check_exit(s);
    if (s->pid > 0 && !s->exited) {
        kill(s->pid, SIGKILL);
        waitpid(s->pid, nullptr, 0);
        s->exited = true;
    }
    if (s->master >= 0) close(s->master);
    if (s->slave >= 0) close(s->slave);
    // Marks both descriptors as closed, so a repeated call does not close numbers that may have
    // been reused.
    s->master = s->slave = -1;
}

bool terminal_in_character_mode(const Session& s)
{
    termios t{};
    tcgetattr(s.slave, &t);
    // Equal only when both bits are set, so turning off either one is enough for true.
    return (t.c_lflag & (ICANON | ECHO)) != (ICANON | ECHO);
}

// The settings belong to the terminal and not to the process, so they can still be read through
// the test's slave descriptor after the program has exited. Control flags and line speeds are not
// compared.
bool terminal_as_found(const Session& s)
{
    termios t{};
    tcgetattr(s.slave, &t);
    return t.c_lflag == s.initial.c_lflag && t.c_iflag == s.initial.c_iflag &&
           t.c_oflag == s.initial.c_oflag && std::memcmp(t.c_cc, s.initial.c_cc, sizeof t.c_cc) == 0;
}

// The command is shell text, so quoting and escaping are up to the caller. When popen itself
// fails, exit_status is left untouched; a command that did not exit normally gives -1.
std::string x_command(const std::string& display, const std::string& command, int* exit_status)
{
    const std::string line = "DISPLAY=" + display + " " + command + " 2>/dev/null";
    FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr) return "";
    std::string out;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int status = pclose(pipe);
    if (exit_status != nullptr) *exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

std::string visible_window(const std::string& display)
{
    // The anchors make the pattern match the whole name. If several windows match, the first line
    // of the output is used.
    const std::string ids = x_command(display, "xdotool search --onlyvisible --name '^brondavo$'");
    return ids.substr(0, ids.find('\n'));
}

// libX11 is loaded at run time: the tests link only what the program links.
namespace {

// Owns the loaded library and the display connection until close_x11. The pointer types must agree
// with Xlib's declarations, because find casts whatever dlsym returns.
struct X11 {
    void* library = nullptr;
    Display* (*open_display)(const char*) = nullptr;
    Atom (*intern_atom)(Display*, const char*, Bool) = nullptr;
    Status (*send_event)(Display*, Window, Bool, long, XEvent*) = nullptr;
    Status (*get_window_attributes)(Display*, Window, XWindowAttributes*) = nullptr;
    XImage* (*get_image)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int) = nullptr;
    int (*flush)(Display*) = nullptr;
    int (*pending)(Display*) = nullptr;
    int (*next_event)(Display*, XEvent*) = nullptr;
    int (*close_display)(Display*) = nullptr;
    XErrorHandler (*set_error_handler)(XErrorHandler) = nullptr;
    Display* display = nullptr;
};

template <typename F>
void find(void* library, const char* name, F* out)
{
    *out = reinterpret_cast<F>(dlsym(library, name));
}

// May fail with the library already loaded, so callers run close_x11 whatever the result.
bool open_x11(const std::string& display, X11* x)
{
    x->library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (x->library == nullptr) return false;
    find(x->library, "XOpenDisplay", &x->open_display);
    find(x->library, "XInternAtom", &x->intern_atom);
    find(x->library, "XSendEvent", &x->send_event);
    find(x->library, "XGetWindowAttributes", &x->get_window_attributes);
    find(x->library, "XGetImage", &x->get_image);
    find(x->library, "XFlush", &x->flush);
    find(x->library, "XPending", &x->pending);
    find(x->library, "XNextEvent", &x->next_event);
    find(x->library, "XCloseDisplay", &x->close_display);
    find(x->library, "XSetErrorHandler", &x->set_error_handler);
    if (!x->open_display || !x->intern_atom || !x->send_event || !x->get_window_attributes || !x->get_image ||
        !x->flush || !x->pending || !x->next_event || !x->close_display || !x->set_error_handler)
        return false;
    // A window that changes under a request is an answer, not a reason to end the test.
    x->set_error_handler([](Display*, XErrorEvent*) { return 0; });
    x->display = x->open_display(display.c_str());
    return x->display != nullptr;
}

void close_x11(X11* x)
{
    // The display goes first, since the function that closes it lives in the library.
    if (x->display != nullptr) x->close_display(x->display);
    if (x->library != nullptr) dlclose(x->library);
}

}  // namespace

bool close_window(const std::string& display, const std::string& window)
{
    X11 x;
    bool sent = false;
    if (open_x11(display, &x)) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        // The id must be a decimal number, as xdotool prints it; stoul throws on an empty string.
        e.xclient.window = std::stoul(window);
        e.xclient.message_type = x.intern_atom(x.display, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(x.intern_atom(x.display, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the server delivers the event to the client that created the
        // window. A nonzero result says that the request was built, not that the program acted on
        // it.
        sent = x.send_event(x.display, e.xclient.window, False, NoEventMask, &e) != 0;
        x.flush(x.display);
    }
    close_x11(&x);
    return sent;
}

bool take_screenshot(const std::string& display, const std::string& window, Screenshot* shot)
{
    X11 x;
    bool taken = false;
    XWindowAttributes a{};
    const Window w = std::stoul(window);
    // Xlib cannot read the image of an unmapped window, hence the check for IsViewable.
    if (open_x11(display, &x) && x.get_window_attributes(x.display, w, &a) != 0 &&
        a.map_state == IsViewable) {
        XImage* image = x.get_image(x.display, w, 0, 0, static_cast<unsigned>(a.width),
                                    static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
        if (image != nullptr) {
            shot->width = a.width;
            shot->height = a.height;
            shot->rgb.assign(static_cast<std::size_t>(a.width) * a.height * 3, '\0');
            for (int y = 0; y < a.height; ++y)
                for (int px = 0; px < a.width; ++px) {
                    const unsigned long p = image->f.get_pixel(image, px, y);
                    // Rows run from the top without padding: in a window 640 wide, pixel (2, 1)
                    // starts at byte (640 + 2) * 3 = 1926.
                    char* out = &shot->rgb[(static_cast<std::size_t>(y) * a.width + px) * 3];
                    // Shifts the channel down by the number of zero bits below its mask: with mask
                    // 0xff0000, pixel 0x123456 gives 0x12. The extra top bit keeps the argument of
                    // ctz nonzero, as its result for zero is undefined. Channels narrower than 8
                    // bits are not scaled up.
                    out[0] = static_cast<char>((p & image->red_mask) >>
                                               __builtin_ctzl(image->red_mask | 1ul << 63));
                    out[1] = static_cast<char>((p & image->green_mask) >>
                                               __builtin_ctzl(image->green_mask | 1ul << 63));
                    out[2] = static_cast<char>((p & image->blue_mask) >>
                                               __builtin_ctzl(image->blue_mask | 1ul << 63));
                }
            // Frees the pixel data along with the image.
            image->f.destroy_image(image);
            taken = true;
        }
    }
    close_x11(&x);
    return taken;
}

// The condition is tested before the deadline, so it runs at least once even with a timeout of 0.
// A slow condition is not interrupted.
bool eventually(const std::function<bool()>& condition, int timeout_ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

namespace {

// libXdamage's event, as its header declares it (the header is not needed
// to build the tests).
struct DamageNotify {
    int type;
    unsigned long serial;
    Bool send_event;
    Display* display;
    Drawable drawable;
    XID damage;
    int level;
    Bool more;  // further rectangles of the same request follow
    Time timestamp;
    XRectangle area;
    XRectangle geometry;
};
// At this level the server goes on reporting new drawing although the damage is never subtracted.
constexpr int damage_report_raw_rectangles = 0;

}  // namespace

int count_window_updates(const std::string& display, const std::string& window, int milliseconds)
{
    X11 x;
    void* damage_library = dlopen("libXdamage.so.1", RTLD_NOW | RTLD_LOCAL);
    Bool (*query)(Display*, int*, int*) = nullptr;
    XID (*create)(Display*, Drawable, int) = nullptr;
    void (*destroy)(Display*, XID) = nullptr;
    if (damage_library != nullptr) {
        find(damage_library, "XDamageQueryExtension", &query);
        find(damage_library, "XDamageCreate", &create);
        find(damage_library, "XDamageDestroy", &destroy);
    }
    // Stays -1 unless the libraries, the display and the extension are all available, which keeps
    // "cannot tell" apart from a count of 0.
    int count = -1, event_base = 0, error_base = 0;
    if (query != nullptr && create != nullptr && destroy != nullptr && open_x11(display, &x) &&
        query(x.display, &event_base, &error_base)) {
        const XID damage = create(x.display, std::stoul(window), damage_report_raw_rectangles);
        x.flush(x.display);
        // The report of the whole window that comes with the damage object
        // itself is no drawing.
        const auto counted_from = steady::now() + std::chrono::milliseconds(100);
        // For 1000 ms the loop runs 1100 ms in total and counts only in the last 1000.
        const auto deadline = counted_from + std::chrono::milliseconds(milliseconds);
        count = 0;
        while (steady::now() < deadline) {
            while (x.pending(x.display) > 0) {
                XEvent e{};
                x.next_event(x.display, &e);
                // The damage event's type is the extension's event base. A request that touches
                // three rectangles sends three events, and only the last has more unset, so it
                // counts once.
                if (e.type == event_base && !reinterpret_cast<const DamageNotify*>(&e)->more &&
                    steady::now() >= counted_from)
                    ++count;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        destroy(x.display, damage);
    }
    close_x11(&x);
    // Unloaded only after the display is closed, because an Xlib extension library can have hooks
    // that run during the closing.
    if (damage_library != nullptr) dlclose(damage_library);
    return count;
}
