// The process's signals, as the host delivers them.
#pragma once

// Ctrl+C, a hang-up or a kill put the terminal back and then end the process
// as they would have; Ctrl+Z stops it with the terminal as found.
void install_signal_handlers();
