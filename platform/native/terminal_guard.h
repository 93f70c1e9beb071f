// A watcher process that puts the terminal back as found should this process
// end while the terminal is in character mode without doing so itself: a
// SIGKILL or a crash, which no handler sees. It only waits on a socket and
// touches nothing else; it leaves when this process ends.
#pragma once

#include <termios.h>

// Starts the watcher, once, when standard input is a terminal. The program's
// thread only (it forks).
void terminal_guard_start();
// The terminal is about to leave the settings `found`; the watcher puts them
// back if this process ends before terminal_guard_disarm. Signal-safe.
void terminal_guard_arm(const termios& found);
// The terminal is as found again. Signal-safe.
void terminal_guard_disarm();
