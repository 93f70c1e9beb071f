// The terminal as a keyboard. It is in character mode without echo only
// while keys are waited for or polled, and for as long as a caller holds it
// so (the show, when keys typed at any moment are the program's); every end
// of the process puts it back as found.
#pragma once

struct Terminal {
    // Hands every key the terminal has ready to the keyboard
    // (platform/pc/keyboard.h), without waiting. With `hold` the terminal
    // stays in character mode afterwards, until restore or a poll or wait
    // without it.
    void (*poll_keys)(bool hold);
    // Waits up to `timeout_ms` (-1: until a key comes) for a key and hands it
    // to the keyboard; true when one was. Character mode stays on afterwards
    // with `hold`.
    bool (*wait_key)(int timeout_ms, bool hold);
    // False once no key can come from it any more (standard input closed or
    // at its end, or no terminal at all).
    bool (*can_give_keys)();
    // Puts the terminal back as it was found.
    void (*restore)();
};
