// A page has no process signals: closing the tab simply ends it.
#include "platform/private/host_signals.h"

void install_signal_handlers() {}
