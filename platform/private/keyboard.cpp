#include "platform/private/keyboard.h"

#include "platform/private/key_codes.h"
#include "platform/private/keyboard_bios.h"

void host_key_pressed(int pc_key)
{
    key_buffer_put(pc_key);
}

void host_close_requested()
{
    key_buffer_put(key::escape);
}
