#!/bin/sh
# Installs the Debian packages brondavo needs to build, run and test, when
# they are missing. Runs apt-get through sudo when not root.
set -eu

packages="build-essential cmake pkg-config git
liblzo2-dev libmikmod-dev libsdl2-dev libpng-dev
libgtest-dev libgmock-dev libbenchmark-dev
xvfb xauth xdotool x11-utils openmpt123 xmp sox python3-lzo ffmpeg jq"

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
echo "setup: installing$missing"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
# shellcheck disable=SC2086
$sudo apt-get install -y -qq --no-install-recommends $missing
