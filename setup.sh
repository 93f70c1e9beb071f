#!/bin/sh
# Installs the Debian packages a task needs, when they are missing.
#   ./setup.sh show    building and running the show (./play.sh)
#   ./setup.sh test    also the tests, benchmarks and package checks, and the
#                      browser the web build's tests play the page in (./test.sh)
#   ./setup.sh web     the browser build (./web.sh)
# Runs apt-get through sudo when not root; with neither, prints the command
# to run and fails.
set -eu

show_packages="build-essential cmake pkg-config liblzo2-dev libmikmod-dev libsdl2-dev libpng-dev"
test_packages="$show_packages git clang-format libgtest-dev libgmock-dev libbenchmark-dev
xvfb xauth xdotool x11-utils openmpt123 xmp sox python3-lzo ffmpeg jq
desktop-file-utils appstream lintian dpkg-dev file librsvg2-bin chromium python3-websocket"
# Debian's emscripten (3.1.6), dpkg-dev for unpacking source packages and
# Python for the local web server; the browser tests' chromium and DevTools
# client are the test task's.
web_packages="$show_packages emscripten dpkg-dev python3"

case "${1:-test}" in
    show) packages=$show_packages ;;
    test) packages=$test_packages ;;
    web) packages=$web_packages ;;
    *) echo "setup.sh: unknown task '$1' (show, test or web)" >&2; exit 2 ;;
esac

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    sudo=""
elif command -v sudo >/dev/null 2>&1; then
    sudo="sudo"
else
    echo "setup: these Debian packages are missing:$missing" >&2
    echo "setup: as root, run:  apt-get install$missing" >&2
    exit 1
fi
echo "setup: installing$missing"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
# shellcheck disable=SC2086
$sudo apt-get install -y -qq --no-install-recommends $missing >/dev/null
