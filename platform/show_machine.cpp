#include "platform/show_machine.h"

namespace {

// Constant-initialised, so a registration from any static initialiser finds it.
constinit const ShowMachine* registered = nullptr;

}  // namespace

void register_show_machine(const ShowMachine* machine)
{
    registered = machine;
}

const ShowMachine* show_machine()
{
    return registered;
}
