#!/bin/sh
# Makes the AppStream metadata's screenshots of the real window, and the
# README's of the viewer: the show
# from build/ on a virtual X server (Xvfb), answered and timed from outside
# (xdotool), each picture grabbed from the server by ffmpeg. The window is
# sized to 1600x1200, where every pixel of the show's 320x200 modes is an
# exact 5x6 block.
#   packaging/screenshots.sh [BUILD_DIR [OUT_DIR]]     (build, docs)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-docs}
width=1600
height=1200
for tool in Xvfb xdotool ffmpeg; do
    command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing (./setup.sh test)" >&2; exit 1; }
done
if [ ! -x "$build/brondavo" ] || [ ! -f "$build/brondavo.dat" ]; then
    echo "screenshots: build the show first (./play.sh or ./test.sh)" >&2
    exit 1
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)

scratch=$(mktemp -d /tmp/brondavo-screenshots-XXXXXX)
xvfb=""
show=""
finish() {
    [ -z "$show" ] || kill "$show" 2>/dev/null || true
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    rm -rf "$scratch"
}
trap finish EXIT
trap 'exit 1' INT TERM HUP

# The display's number comes back on a pipe once the server listens.
mkfifo "$scratch/display"
Xvfb -displayfd 3 -screen 0 1920x1440x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
xvfb=$!
read -r number <"$scratch/display"
export DISPLAY=":$number"

# Standard input at its end, as from a launcher: the keys come from the window.
(cd "$build" && SDL_AUDIODRIVER=dummy exec ./brondavo </dev/null >"$scratch/console" 2>&1) &
show=$!
window=""
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^brondavo$' 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    sleep 0.2
done
[ -n "$window" ] || { echo "screenshots: the window did not open" >&2; exit 1; }
xdotool windowmove --sync "$window" 0 0 windowsize --sync "$window" "$width" "$height"

wait_for() {
    for _ in $(seq 100); do
        grep -q "$1" "$scratch/console" && return 0
        sleep 0.1
    done
    echo "screenshots: the show never said '$1'" >&2
    exit 1
}
press() {
    xdotool windowfocus --sync "$window" key "$1"
}
grab() {
    ffmpeg -loglevel error -y -f x11grab -draw_mouse 0 -video_size "${width}x$height" -i "$DISPLAY+0,0" -frames:v 1 \
        "$out/$1"
    echo "screenshots: $out/$1"
}

# The text screen at the second mode prompt; then the show, which starts
# with the answer, at three moments of its demo clock.
wait_for "Mode 10F"
press n
wait_for "Mode 120"
sleep 0.5
grab window-text-modes.png
press y
started=$(date +%s.%N)
at() {
    left=$(awk -v at="$1" -v started="$started" -v now="$(date +%s.%N)" 'BEGIN { printf "%.2f", at - (now - started) }')
    case "$left" in -*) ;; *) sleep "$left" ;; esac
}
at 21
grab window-plasma.png
at 86
grab window-tunnel.png
at 100
grab window-floor.png
# Paused there, the viewer's display kept on.
press space
press o
sleep 0.5
grab window-viewer.png
# Jumps while paused: the next scene's first frame, then back three scene
# starts to the sparkles of scene 5.
press Next
sleep 0.5
grab window-viewer-scene8.png
press Prior
press Prior
press Prior
sleep 0.5
grab window-viewer-scene5.png
press Escape
