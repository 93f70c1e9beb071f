// The console: one character written at the cursor, straight to the screen
// (the terminal), after whatever formatted output is already waiting.
#pragma once

void console_put_char(int character);
