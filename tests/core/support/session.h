// Running the real brondavo binary as a user would: in a pseudo-terminal,
// with its own X server (Xvfb) for the window, keys typed into the terminal
// or sent to the window with xdotool.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>
#include <vector>

// The directory holding brondavo, brondavo.dat and brondavo.xm: the build
// directory, or BRONDAVO_RUN_DIR when set (to try another build).
std::string run_directory();
// Empty when the show can run from run_directory(); else what is missing.
std::string missing_show_files();

struct XServer {
    pid_t pid = -1;
    std::string display;  // ":N"
};
// Xvfb -displayfd, a screen of `screen` (WIDTHxHEIGHTxDEPTH).
bool start_x_server(XServer* server, const char* screen = "1024x768x24");
void stop_x_server(XServer* server);

struct Session {
    // Set before the start: where the program runs (run_directory() when
    // empty), and what changes in its environment ("NAME=value" sets NAME,
    // "NAME" alone removes it).
    std::string directory;
    std::vector<std::string> environment;
    std::vector<std::string> arguments;  // the program's options
    pid_t pid = -1;
    int master = -1;
    int slave = -1;      // kept open by the test, to look at the terminal's settings
    termios initial{};   // the settings the program found
    std::string output;  // everything the program wrote to the terminal
    bool exited = false;
    int status = 0;
};
// Starts run_directory()'s brondavo on a new pseudo-terminal; display may be
// empty (no X server at all). With `input` set, standard input is that file
// instead of the terminal.
bool start_session(Session* session, const std::string& display, const char* input = nullptr);
// Reads the terminal until `text` has appeared; false after timeout_ms.
bool wait_for_output(Session* session, const std::string& text, int timeout_ms);
void type_keys(Session* session, const std::string& keys);
// Reads the terminal until the program has exited; false after timeout_ms.
bool wait_for_exit(Session* session, int timeout_ms);
void end_session(Session* session);  // kills the program if it still runs

// Polls `condition` every 20 ms until it holds; false after timeout_ms.
bool eventually(const std::function<bool()>& condition, int timeout_ms);

bool terminal_in_character_mode(const Session& session);  // ICANON or ECHO off
bool terminal_as_found(const Session& session);

// A command run with DISPLAY set; its standard output (trimmed), or empty.
std::string x_command(const std::string& display, const std::string& command, int* exit_status = nullptr);
// The id of the visible window named brondavo, or empty.
std::string visible_window(const std::string& display);

// A screenshot of a visible window: width, height and RGB bytes (through libX11).
struct Screenshot {
    int width = 0;
    int height = 0;
    std::string rgb;
};
bool take_screenshot(const std::string& display, const std::string& window, Screenshot* shot);

// How many times the window is drawn into over `milliseconds` from 100 ms
// from now (X Damage's reports, one for each drawing request), or -1 when
// the X server or libXdamage cannot tell.
int count_window_updates(const std::string& display, const std::string& window, int milliseconds);

// Asks the window to close, as a window manager's close button does
// (WM_DELETE_WINDOW). False when that cannot be sent.
bool close_window(const std::string& display, const std::string& window);
