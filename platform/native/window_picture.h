// The picture in the window: the newest frame, at 4:3, crisp and centred.
// It is scaled by nearest neighbour to whole multiples at least as large as
// the area it fills (each axis its own) and then smoothly to the area:
// sharp pixels, every row as tall as every other. On the display thread.
#pragma once

#include <SDL.h>

#include "platform/native/frame_exchange.h"
#include "platform/screen/screen_picture.h"

// Who does the whole multiples: the renderer (a GPU does them for nothing,
// from the frame as it came), or the display thread on the processor, once
// for each new frame, where the renderer draws in software and every texel
// it draws costs as much as the processor's own.
enum class Prescaling { by_renderer, by_processor };

void picture_begin(SDL_Renderer* renderer, Prescaling prescaling, int max_texture_side);
void picture_end();  // its textures go, before the renderer does
// The frame to show from now on. False when it shows just what the last one
// did (the text screen handed over again, a held frame): nothing to redraw.
bool picture_take(const FrameSlot& frame);
bool picture_shown();       // a frame has been taken
bool picture_shows_text();  // and it is the text screen
// Draws the picture into `area` of the renderer's output.
void picture_draw(SDL_Rect area);
// The renderer lost its textures' contents (a reset device): all are made again.
void picture_lost();
// What the picture shows, as F12 saves it: nothing of the window around it.
ScreenPicture picture_as_rgb();
