#!/bin/sh
# Sets up what the show needs, builds the program and its data (quietly,
# one line a step; the build's own output goes to build/play.log) and
# starts the show from build/, which holds brondavo.dat and brondavo.xm.
set -eu
cd "$(dirname "$0")"
./setup.sh show
mkdir -p build
log=build/play.log
. tools/shell/run_logged.sh
step() {
    printf 'play: %s\n' "$1"
    shift
    run_logged "$log" 30 "play: that step failed; the whole output is in $log" "$@"
}
: >"$log"
# The tests are built only when their libraries are there (./test.sh installs them).
testing=OFF
if dpkg-query -W -f='${Status}' libgtest-dev libgmock-dev libbenchmark-dev 2>/dev/null |
    grep -c "install ok installed" | grep -q 3; then
    testing=ON
fi
step "configuring build/" cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=$testing
step "building the program, its pictures and its music" cmake --build build -j "$(nproc)" --target show
echo "play: starting the show"
cd build
exec ./brondavo "$@"
