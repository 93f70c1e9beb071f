// The native terminal's part in the signal handlers (host_signals.cpp).
// Every call here is signal-safe.
#pragma once

// Puts the terminal back as it was found.
void terminal_restore();
// Ctrl+Z: the terminal as found while the program is stopped, and character
// mode again when it continues, if it was on.
int terminal_suspend();
void terminal_resume(int was_in_character_mode);
