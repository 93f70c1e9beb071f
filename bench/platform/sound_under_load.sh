#!/bin/sh
# The show's sound on a busy machine: plays the whole show (or its first
# seconds) through a private PulseAudio server's null sink while stress-ng
# keeps the CPUs busy, records the sink, and compares the recording with the
# offline render of the capture tool, frame for frame: gaps, skipped frames,
# drift. Not a test: run it by hand, it takes the show's length.
#   bench/platform/sound_under_load.sh [--build DIR] [--stress N] [--cores LIST]
#                                      [--seconds S] [--keep DIR]
#   --build DIR    the build holding brondavo, brondavo-capture and the data (default build/)
#   --stress N     stress-ng CPU workers (default: one per CPU; 0 for none)
#   --cores LIST   run the show and stress-ng on these CPUs only (taskset), e.g. 0-1
#   --seconds S    end the show after S seconds instead of at its end
#   --keep DIR     keep the recording, the render and the logs there
set -eu
cd "$(dirname "$0")/../.."
root=$PWD
build=build
stress=$(nproc)
cores=""
seconds=""
keep=""
while [ $# -gt 0 ]; do
    case "$1" in
        --build) build=$2; shift 2 ;;
        --stress) stress=$2; shift 2 ;;
        --cores) cores=$2; shift 2 ;;
        --seconds) seconds=$2; shift 2 ;;
        --keep) keep=$2; shift 2 ;;
        *) echo "sound_under_load: unknown argument $1" >&2; exit 2 ;;
    esac
done
build=$(cd "$build" && pwd)
for f in brondavo brondavo-capture brondavo.dat brondavo.xm; do
    [ -e "$build/$f" ] || { echo "sound_under_load: $build lacks $f" >&2; exit 1; }
done

# What it needs beside the build's own packages.
missing=""
for p in pulseaudio pulseaudio-utils stress-ng xvfb xauth python3; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    echo "sound_under_load: installing$missing"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing >/dev/null
fi

work=$(mktemp -d)
pids=""
finish() {
    for p in $pids; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    if [ -n "$keep" ]; then mkdir -p "$keep" && cp "$work"/*.raw "$work"/*.wav "$work"/*.log "$keep"/ 2>/dev/null || true; fi
    rm -rf "$work"
}
trap finish EXIT INT TERM
# The show and the load share the same CPUs when asked. Each is started as
# itself (exec), so that its process id is the one to end.
on_cores=""
[ -z "$cores" ] || on_cores="taskset -c $cores"

# The reference: the offline render, at the capture tool's 60 frames a second.
(cd "$build" && ./brondavo-capture --pack "$build/brondavo.dat" --module "$build/brondavo.xm" --no-ffmpeg --fps 60 --size 320x200 --depth 24 --frames "$work/frames" \
    ${seconds:+--to "$seconds"} >"$work/capture.log" 2>&1)
mv "$work/frames/audio.wav" "$work/render.wav"
rm -rf "$work/frames"

# A PulseAudio server of our own, with a null sink at the show's format.
export XDG_RUNTIME_DIR="$work/run" PULSE_RUNTIME_PATH="$work/run/pulse" PULSE_STATE_PATH="$work/state"
export HOME="$work/home" PULSE_SERVER="unix:$work/run/pulse/native"
mkdir -p "$XDG_RUNTIME_DIR" "$HOME" "$PULSE_STATE_PATH"
chmod 700 "$XDG_RUNTIME_DIR"
pulseaudio -n -vvv --daemonize=no --exit-idle-time=-1 --disallow-exit --log-target=stderr \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$work/run/pulse/native" \
    -L "module-null-sink sink_name=show rate=44100 channels=2 format=s16le" \
    -L "module-always-sink" 2>"$work/pulse.log" &
pids="$pids $!"
n=0
until pactl info >/dev/null 2>&1; do
    n=$((n + 1)); [ $n -lt 100 ] || { echo "sound_under_load: PulseAudio did not start" >&2; cat "$work/pulse.log" >&2; exit 1; }
    sleep 0.1
done
pactl set-default-sink show

Xvfb -displayfd 8 -screen 0 1024x768x24 -nolisten tcp 8>"$work/display" 2>/dev/null &
pids="$pids $!"
n=0
until [ -s "$work/display" ]; do n=$((n + 1)); [ $n -lt 100 ] || exit 1; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$work/display")"

parec -d show.monitor --raw --format=s16le --rate=44100 --channels=2 >"$work/live.raw" &
recorder=$!
pids="$pids $recorder"
if [ "$stress" -gt 0 ]; then
    $on_cores stress-ng --cpu "$stress" --timeout 600s >/dev/null 2>&1 &
    pids="$pids $!"
fi
sleep 1

# The show: y takes the first mode offered; SDL's own renderer, as the tests use.
printf y >"$work/keys"
start=$(date +%s)
(cd "$build" && SDL_AUDIODRIVER=pulseaudio SDL_RENDER_DRIVER=software exec $on_cores ./brondavo \
    <"$work/keys" >"$work/show.log" 2>&1) &
show=$!
pids="$pids $show"
if [ -n "$seconds" ]; then
    sleep "$seconds"
    kill -TERM "$show" 2>/dev/null || true
fi
wait "$show" || true
echo "show ran $(( $(date +%s) - start )) s: $(tr -d '\r' <"$work/show.log" | tail -c 60)"
sleep 1
kill "$recorder"
wait "$recorder" 2>/dev/null || true
echo "load: stress-ng --cpu $stress${cores:+ on CPUs $cores}; $(uptime | sed 's/.*load/load/')"
grep -o "Requested tlength=.*" "$work/pulse.log" | tail -n 1 | sed 's/^/device buffer: /'
python3 "$root/bench/platform/sound_compare.py" "$work/live.raw" "$work/render.wav" ${seconds:-whole} || true
