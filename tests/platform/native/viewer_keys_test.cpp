// The viewer's keys in the window: each gives its command, a held key
// repeats only the steps and seeks, and with Ctrl, Alt or the logo key held,
// or for any other key, nothing is the viewer's (so Alt+Enter stays the
// monitor's and Escape and y the PC's).
#include <gtest/gtest.h>

#include "platform/native/viewer_keys.h"
#include "tests/platform/support/sdl_key.h"

namespace {

// Asks viewer_key_of_sdl about each key twice, as a fresh press and as a held repeat. The result's
// two flags differ in meaning: viewers says the key belongs to the viewer, commands that this
// event gives a command.
TEST(ViewerKeys, EachKeyGivesItsCommandAndOnlyStepsAndSeeksRepeat)
{
    struct Case {
        SDL_Keysym key;
        ViewerCommand command;
        // What commands must be for a held key; a fresh press gives its command in every row.
        bool repeats;
    };
    const Case cases[] = {
        {sdl_key(SDL_SCANCODE_SPACE, SDLK_SPACE), ViewerCommand::toggle_pause, false},
        {sdl_key(SDL_SCANCODE_PERIOD, SDLK_PERIOD), ViewerCommand::step_forward, true},
        {sdl_key(SDL_SCANCODE_COMMA, SDLK_COMMA), ViewerCommand::step_back, true},
        {sdl_key(SDL_SCANCODE_LEFT, SDLK_LEFT), ViewerCommand::seek_back, true},
        {sdl_key(SDL_SCANCODE_RIGHT, SDLK_RIGHT), ViewerCommand::seek_forward, true},
        {sdl_key(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP), ViewerCommand::previous_scene, false},
        {sdl_key(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN), ViewerCommand::next_scene, false},
        {sdl_key(SDL_SCANCODE_HOME, SDLK_HOME), ViewerCommand::restart, false},
        {sdl_key(SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET), ViewerCommand::slower, false},
        {sdl_key(SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET), ViewerCommand::faster, false},
        {sdl_key(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), ViewerCommand::normal_speed, false},
        {sdl_key(SDL_SCANCODE_O, SDLK_o), ViewerCommand::toggle_osd, false},
        {sdl_key(SDL_SCANCODE_O, SDLK_o, KMOD_LSHIFT), ViewerCommand::toggle_osd, false},
        {sdl_key(SDL_SCANCODE_SEMICOLON, SDLK_o), ViewerCommand::toggle_osd, false},  // the character counts
    };
    for (const Case& c : cases) {
        const ViewerKey pressed = viewer_key_of_sdl(c.key, false);
        EXPECT_TRUE(pressed.viewers && pressed.commands) << SDL_GetKeyName(c.key.sym);
        EXPECT_EQ(pressed.command, c.command) << SDL_GetKeyName(c.key.sym);
        // A held Space must still be the viewer's though it commands nothing, or its repeats would
        // go on to the PC as typed keys; a held period is the viewer's and steps again.
        const ViewerKey held = viewer_key_of_sdl(c.key, true);
        EXPECT_TRUE(held.viewers) << SDL_GetKeyName(c.key.sym) << " held went to the PC";
        EXPECT_EQ(held.commands, c.repeats) << SDL_GetKeyName(c.key.sym) << " held";
    }
}

TEST(ViewerKeys, OtherKeysAndKeysWithCtrlAltOrTheLogoKeyAreNotTheViewers)
{
    // Space, Left and o are viewer keys in the table above, so here only the modifier takes them
    // away. Shift is not among these modifiers: Shift+o still toggles the display.
    const SDL_Keysym keys[] = {
        sdl_key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE),
        sdl_key(SDL_SCANCODE_Y, SDLK_y),
        sdl_key(SDL_SCANCODE_RETURN, SDLK_RETURN),
        sdl_key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT),
        sdl_key(SDL_SCANCODE_F12, SDLK_F12),
        sdl_key(SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_LCTRL),
        sdl_key(SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_RALT),
        sdl_key(SDL_SCANCODE_O, SDLK_o, KMOD_LGUI),
    };
    for (const SDL_Keysym& k : keys) {
        EXPECT_FALSE(viewer_key_of_sdl(k, false).viewers) << SDL_GetKeyName(k.sym) << " mod " << k.mod;
        // Checked apart from viewers, so that code looking at commands alone also finds nothing to
        // do for these keys.
        EXPECT_FALSE(viewer_key_of_sdl(k, false).commands) << SDL_GetKeyName(k.sym) << " mod " << k.mod;
    }
}

}  // namespace
