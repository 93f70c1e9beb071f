/*
 * Binds the native parts into one table initialised at compile time, so build_host can return it
 * at any moment.
 */
#include "platform/native/native_host.h"

namespace {

constinit const Host native_host = {
    .clock = &native_clock,
    .display = &native_display,
    .terminal = &native_terminal,
    .sound = &native_sound_output,
    .install_signal_handlers = install_signal_handlers,
};

}  // namespace

const Host& build_host()
{
    return native_host;
}
