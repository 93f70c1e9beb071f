// The window's renderer, and whether it draws on the processor.
#pragma once

#include <SDL.h>

// SDL's own software renderer, or a GL that draws in software itself (Mesa's
// llvmpipe and softpipe, the older swrast): every texel of every pass is
// the processor's work.
bool renders_on_processor(SDL_Renderer* renderer);
// The user named a renderer (SDL_RENDER_DRIVER): it is used as named.
bool renderer_named();
