// Threads that take no signals, so that Ctrl+C and the like reach the main
// thread, whose handlers put the terminal back: `start` runs with every
// signal blocked, and the threads it starts keep that mask.
#pragma once

#include <signal.h>

template <typename Start>
auto started_without_signals(Start start)
{
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    auto started = start();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return started;
}
