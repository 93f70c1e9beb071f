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
. "$(dirname "$0")/window_show.sh"
start_xvfb "$screen"

# The live show: No to the 24-bit mode, Yes to the 32-bit one, Escape in the
# window after the stretch.
mkfifo "$work/keys"
(cd "$run_dir" && SDL_AUDIODRIVER=dummy taskset -c "$cores" ./brondavo <"$work/keys" >"$work/out" 2>"$work/err") &
show_pid=$!
exec 4>"$work/keys"
printf 'ny' >&4
show_window
sleep "$seconds"
end_show
exec 4>&-
live=$fps
[ -n "$live" ] || { echo "no frame-rate line:" >&2; cat "$work/out" "$work/err" >&2; exit 1; }

# Headless: the same stretch at 10,000 frames a second of show time, timed.
start=$(date +%s.%N)
(cd "$run_dir" && taskset -c "$cores" ./brondavo-render --fps 10000 --to "$seconds" >/dev/null)
end=$(date +%s.%N)
frames=$((seconds * 10000))
headless=$(echo "$frames / ($end - $start)" | bc -l)
printf 'live %d fps, headless %.0f fps, live/headless %.2f\n' "$live" "$headless" "$(echo "$live / $headless" | bc -l)"
