/*
 * Tells whether drawing costs processor time, by asking SDL first and then, for its GL renderers,
 * the GL driver's own name.
 */
#include "platform/native/window_renderer.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr unsigned gl_renderer = 0x1F01;  // GL_RENDERER, the name of what draws
using GetString = const unsigned char* (*)(unsigned);

bool names_software(const char* name)
{
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (SDL_strcasestr(name, soft) != nullptr) return true;
    return false;
}

}  // namespace

bool renders_on_processor(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    // A renderer that cannot be queried counts as not drawing on the processor.
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) return true;
    // SDL's GL renderers leave their context current on the thread that made them.
    if (std::strncmp(info.name, "opengl", 6) != 0 || SDL_GL_GetCurrentContext() == nullptr) return false;
    // Looked up at run time through SDL, which needs the current context checked above; a missing
    // function or name gives false.
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get_string != nullptr ? get_string(gl_renderer) : nullptr;
    return name != nullptr && names_software(reinterpret_cast<const char*>(name));
}

bool renderer_named()
{
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    // A hint set to an empty string counts as no name.
    return named != nullptr && *named != 0;
}
