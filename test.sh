#!/bin/sh
# Sets up, builds and runs every test. The build is quiet, its output kept
# in DIR/build.log (the end of it shown when it fails); the tests' run is
# printed, on a terminal as one line that counts them.
#   ./test.sh                          plain build (build/)
#   ./test.sh --sanitize=address,undefined   (build-asan/)
#   ./test.sh --sanitize=thread              (build-tsan/)
# Sanitizer runs leave out the tests labelled "slow".
set -eu
cd "$(dirname "$0")"

sanitize=""
for arg in "$@"; do
    case "$arg" in
        --sanitize=*) sanitize="${arg#--sanitize=}" ;;
        *) echo "test.sh: unknown argument $arg" >&2; exit 2 ;;
    esac
done

case "$sanitize" in
    "") dir=build; exclude="" ;;
    thread) dir=build-tsan; exclude="-LE slow" ;;
    *) dir=build-asan; exclude="-LE slow" ;;
esac

./setup.sh test
mkdir -p "$dir"
log=$dir/build.log
echo "test: building $dir/ (its output in $log)"
build() {
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DBRONDAVO_SANITIZE="$sanitize" &&
        cmake --build "$dir" -j "$(nproc)"
}
: >"$log"
. tools/shell/run_logged.sh
run_logged "$log" 40 "test: the build failed; its whole output is in $log" build
export ASAN_OPTIONS="abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/leak_suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
# shellcheck disable=SC2086
ctest --test-dir "$dir" --output-on-failure --progress -j "$(nproc)" --timeout 900 $exclude

# The web build (plain run only): builds build-web/, checks it against the
# native build under Node.js and plays it in headless chromium.
if [ -z "$sanitize" ]; then
    tests/web/run.sh
fi
