// The text-mode keyboard in the page: the page's own keys (there is no
// terminal to put back as found).
#include "platform/private/terminal.h"

#include "platform/private/keyboard.h"
#include "platform/web/page_keys.h"
#include "platform/web/page_turn.h"

void terminal_poll_keys()
{
    page_keys_start();
    page_turn();
    take_host_keys();
}

bool terminal_wait_key()
{
    page_keys_start();
    const std::int64_t before = page_keys_seen();
    while (page_keys_seen() == before) page_wait(100);
    take_host_keys();
    return true;
}

void terminal_restore() {}

int terminal_suspend()
{
    return 0;
}

void terminal_resume(int) {}
