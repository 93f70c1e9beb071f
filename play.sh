#!/bin/sh
# Sets up, builds everything and starts the show from the build directory,
# which holds brondavo.dat and brondavo.xm.
set -eu
cd "$(dirname "$0")"
./setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
cd build
exec ./brondavo
