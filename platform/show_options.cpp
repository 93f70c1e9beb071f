/*
 * Keeps one shared copy; references already handed out see later changes.
 */
#include "platform/show_options.h"

namespace {

ShowOptions options = default_show_options;

}  // namespace

const ShowOptions& show_options()
{
    return options;
}

void set_show_options(const ShowOptions& chosen)
{
    options = chosen;
}
