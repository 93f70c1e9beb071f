#!/bin/sh
# The live show in a window against the headless renderer over the same
# stretch of the show, both confined to the same two cores, as on a small
# laptop. Prints both frame rates and their ratio.
#   bench/platform/live_pacing.sh [RUN_DIR [SECONDS [CORES [SCREEN]]]]
# RUN_DIR holds brondavo, brondavo-render and the data (default build/).
set -eu
run_dir=$(cd "${1:-build}" && pwd)
seconds=${2:-10}
cores=${3:-0,1}
screen=${4:-1920x1080x24}  # the window is the largest multiple of 320x240 in 90% of it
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

Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
while [ ! -s "$work/display" ]; do sleep 0.05; done
DISPLAY=":$(cat "$work/display")"
export DISPLAY

# The live show: No to the 24-bit mode, Yes to the 32-bit one, Escape in the
# window after the stretch.
mkfifo "$work/keys"
(cd "$run_dir" && SDL_AUDIODRIVER=dummy taskset -c "$cores" ./brondavo <"$work/keys" >"$work/out" 2>"$work/err") &
show_pid=$!
exec 4>"$work/keys"
printf 'ny' >&4
window=""
while [ -z "$window" ]; do
    sleep 0.1
    window=$(xdotool search --onlyvisible --name '^brondavo$' 2>/dev/null | head -1 || true)
    if ! kill -0 "$show_pid" 2>/dev/null; then cat "$work/out" "$work/err" >&2; exit 1; fi
    # in text mode the window is already there: wait for the show's mode
    if [ -n "$window" ] && ! grep -q 'Use it? \[Y,N\] y' "$work/out" 2>/dev/null; then window=""; fi
done
sleep "$seconds"
xdotool windowfocus --sync "$window" key Escape 2>/dev/null || xdotool key Escape
# Without a terminal the text screen with the frame-rate line stays until a key.
while kill -0 "$show_pid" 2>/dev/null && ! grep -q 'fps: ' "$work/out"; do sleep 0.1; done
kill -0 "$show_pid" 2>/dev/null && xdotool windowfocus --sync "$window" key space 2>/dev/null
exec 4>&-
wait "$show_pid" || true
show_pid=""
live=$(sed -n 's/.*fps: \([0-9]*\) .*/\1/p' "$work/out")
[ -n "$live" ] || { echo "no frame-rate line:" >&2; cat "$work/out" "$work/err" >&2; exit 1; }

# Headless: the same stretch at 10,000 frames a second of show time, timed.
start=$(date +%s.%N)
(cd "$run_dir" && taskset -c "$cores" ./brondavo-render --fps 10000 --to "$seconds" >/dev/null)
end=$(date +%s.%N)
frames=$((seconds * 10000))
headless=$(echo "$frames / ($end - $start)" | bc -l)
printf 'live %d fps, headless %.0f fps, live/headless %.2f\n' "$live" "$headless" "$(echo "$live / $headless" | bc -l)"
