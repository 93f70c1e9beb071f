// The canvas outside the program's own frames: what a viewer draws while
// the program is held (platform/web/page_machine.cpp).
#pragma once

// Puts video memory on the canvas now, in a graphics mode; no frame time.
void page_screen_draw();
