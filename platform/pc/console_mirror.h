// Everything written to standard output also appears on the text screen, as
// a DOS program's output does, once a window shows that screen. Standard
// output itself gets the same bytes in the same order as without the mirror.
#pragma once

// From now on standard output's stream writes through the mirror.
void mirror_console_on_screen();
bool console_mirrored();
// Bytes that reached standard output by another way (the console's
// character at the cursor): onto the text screen too, when mirrored.
void console_mirror_write(const char* bytes, int count);
