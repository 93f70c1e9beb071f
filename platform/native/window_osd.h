// The on-screen display, drawn by the display thread over the picture after
// the picture, never into video memory, so never into F12's picture either
// (that is the frame's own): the time, the scene, paused and the speed, and
// the timeline with the scenes' starts marked, for about 2 s after a viewer
// key or a move of the pointer, or kept on; the viewer's one-line messages
// (F12's confirmation, the missing sound device) for a moment, in any mode.
// A press or a drag on the timeline seeks. All on the display thread.
#pragma once

#include <SDL.h>

#include <cstdint>

// Once a refresh, before the pointer's events, which use it: takes the
// viewer's state (platform/viewer.h).
void osd_update(std::uint64_t now_ms);
// Whether what the display shows has changed since it was last drawn.
bool osd_changed(std::uint64_t now_ms);
// Over `area`, the picture's place in the renderer's output.
void osd_draw(SDL_Renderer* renderer, SDL_Rect area, std::uint64_t now_ms);
void osd_end();  // its textures go, before the renderer does

// The pointer, in the renderer's output pixels.
void osd_pointer_moved(int x, int y, SDL_Rect area, std::uint64_t now_ms);
// False when the press is not on the timeline shown: not the display's.
bool osd_pressed(int x, int y, SDL_Rect area, std::uint64_t now_ms);
void osd_released(std::uint64_t now_ms);
