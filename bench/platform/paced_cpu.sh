#!/bin/sh
# The live show paced on the display (--pace display) against the same show
# playing freely, each in a window on its own Xvfb for SECONDS: the CPU the
# program's thread takes, the display thread's (the one the window runs on,
# niced), and the rest of the process's threads (IRQ 0, the sound), from
# /proc over the stretch. The target: paced, the program's thread and the
# rest at most 10% of a core between them.
#   bench/platform/paced_cpu.sh [RUN_DIR [SECONDS [SCREEN]]]
set -eu
run_dir=$(cd "${1:-build}" && pwd)
seconds=${2:-10}
screen=${3:-1024x768x24}
. "$(dirname "$0")/window_show.sh"
ticks=$(getconf CLK_TCK)

start_xvfb "$screen"

# utime + stime of one thread, in clock ticks; its nice value.
thread_ticks() { awk '{ print $14 + $15 }' "/proc/$show_pid/task/$1/stat" 2>/dev/null || echo 0; }
thread_nice() { awk '{ print $19 }' "/proc/$show_pid/task/$1/stat" 2>/dev/null || echo 0; }
# "program display rest" ticks of the running show.
sample()
{
    program=0 display=0 rest=0
    for task in /proc/"$show_pid"/task/*; do
        tid=${task##*/}
        t=$(thread_ticks "$tid")
        if [ "$tid" = "$show_pid" ]; then program=$((program + t))
        elif [ "$(thread_nice "$tid")" -gt 0 ]; then display=$((display + t))
        else rest=$((rest + t)); fi
    done
    echo "$program $display $rest"
}

measure()
{
    pace=$1
    (cd "$run_dir" && SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software ./brondavo --mode fast --pace "$pace" \
        </dev/null >"$work/out" 2>"$work/err") &
    show_pid=$!
    show_window
    sleep 2  # past the reference run's start
    set -- $(sample)
    sleep "$seconds"
    set -- "$@" $(sample)
    end_show
    awk -v p="$pace" -v s="$seconds" -v hz="$ticks" -v fps="$fps" -v a="$1" -v b="$2" -v c="$3" \
        -v d="$4" -v e="$5" -v f="$6" 'BEGIN {
        printf "--pace %-8s fps %6s   program thread %5.1f%%   display thread %5.1f%%   other threads %5.1f%% of a core\n",
            p, fps, (d - a) * 100 / hz / s, (e - b) * 100 / hz / s, (f - c) * 100 / hz / s }'
}

measure display
measure free
