# The window benchmarks' shared part, sourced: a work directory and an Xvfb
# of their own, removed at the exit, and the show waited for in its window
# and ended as a user ends it.
#   . bench/platform/window_show.sh; start_xvfb SCREEN
#   (start the show in the background, output in $work/out); show_pid=$!
#   show_window; ...; end_show
work=$(mktemp -d)
xvfb_pid=""
show_pid=""
cleanup()
{
    [ -n "$show_pid" ] && kill "$show_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

start_xvfb()
{
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$work/display" 2>/dev/null &
    xvfb_pid=$!
    while [ ! -s "$work/display" ]; do sleep 0.05; done
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY
}

# Waits for the show's window once a mode is accepted; sets $window.
show_window()
{
    window=""
    while [ -z "$window" ]; do
        sleep 0.1
        window=$(xdotool search --onlyvisible --name '^brondavo$' 2>/dev/null | head -1 || true)
        if ! kill -0 "$show_pid" 2>/dev/null; then cat "$work/out" "$work/err" >&2; exit 1; fi
        # in text mode the window is already there: wait for the show's mode
        if [ -n "$window" ] && ! grep -q 'Use it? \[Y,N\] y' "$work/out" 2>/dev/null; then window=""; fi
    done
}

# Escape in the window; without a terminal the text screen with the
# frame-rate line stays until a key. Sets $fps.
end_show()
{
    xdotool windowfocus --sync "$window" key Escape 2>/dev/null || xdotool key Escape
    while kill -0 "$show_pid" 2>/dev/null && ! grep -q 'fps: ' "$work/out"; do sleep 0.1; done
    kill -0 "$show_pid" 2>/dev/null && xdotool windowfocus --sync "$window" key space 2>/dev/null
    wait "$show_pid" || true
    show_pid=""
    fps=$(sed -n 's/.*fps: \([0-9]*\) .*/\1/p' "$work/out")
}
