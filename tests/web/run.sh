#!/bin/sh
# The web build's tests: builds it (./web.sh --build-only), checks under
# Node.js that its tables, per-frame values and ray-cast grids are the
# native build's for every time of the show, then plays it in headless
# chromium (tests/web/browser_test.py). Results in build-web/test/.
set -eu
cd "$(dirname "$0")/../.."
# The build's output goes to a log, shown in part when it fails.
mkdir -p build
log=build/web-build.log
if ! ./web.sh --build-only >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "web: the build failed; its whole output is in $log" >&2
    exit 1
fi
echo "web: built build-web/ (its output in $log)"
passed=0
failed=0
check() {
    name=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
        echo "web: $name passed"
    else
        failed=$((failed + 1))
        echo "web: $name FAILED"
    fi
}
build/brondavo-tables --values build/brondavo-values.bin
check "exactness under Node.js" \
    node build-web/brondavo-web-check.js build/brondavo-tables.bin build/brondavo-values.bin
check "the page in headless chromium" /usr/bin/python3 tests/web/browser_test.py
echo "web: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
