/*
 * Looks a window key press up in one table and tells whether the key is the viewer's and whether
 * this press gives its command.
 */
#include "platform/native/viewer_keys.h"

namespace {

struct Binding {
    SDL_Keycode key;
    ViewerCommand command;
    bool repeats;
};

constexpr Binding bindings[] = {
    {SDLK_SPACE, ViewerCommand::toggle_pause, false},     {SDLK_PERIOD, ViewerCommand::step_forward, true},
    {SDLK_COMMA, ViewerCommand::step_back, true},         {SDLK_LEFT, ViewerCommand::seek_back, true},
    {SDLK_RIGHT, ViewerCommand::seek_forward, true},      {SDLK_PAGEUP, ViewerCommand::previous_scene, false},
    {SDLK_PAGEDOWN, ViewerCommand::next_scene, false},    {SDLK_HOME, ViewerCommand::restart, false},
    {SDLK_LEFTBRACKET, ViewerCommand::slower, false},     {SDLK_RIGHTBRACKET, ViewerCommand::faster, false},
    {SDLK_BACKSPACE, ViewerCommand::normal_speed, false}, {SDLK_o, ViewerCommand::toggle_osd, false},
};

}  // namespace

ViewerKey viewer_key_of_sdl(const SDL_Keysym& key, bool repeat)
{
    // Shift and Caps Lock are not tested, so they take no key from the viewer.
    if ((key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) return ViewerKey{false, false, {}};
    // A held Space stays the viewer's key on its repeats but gives no command, so it pauses once.
    for (const Binding& b : bindings)
        if (b.key == key.sym) return ViewerKey{true, !repeat || b.repeats, b.command};
    return ViewerKey{false, false, {}};
}
