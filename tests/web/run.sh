#!/bin/sh
# The web build's tests: builds the site (./web.sh, fetching its source
# packages afresh) and checks that the system's apt configuration and
# package lists are as they were; checks under Node.js that the build's
# tables, per-frame values and ray-cast grids are the native build's for
# every time of the show; then plays the site in headless chromium
# (tests/web/browser_test.py). Results and screenshots in build-web/test/.
set -eu
cd "$(dirname "$0")/../.."
for tool in chromium /usr/bin/python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "web: $tool is missing: ./setup.sh test installs what the browser tests need" >&2
        exit 1
    fi
done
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

# The set-up's and the build's output go to a log, shown in part when one
# fails.
mkdir -p build build-web/test
log=build/web-build.log
. tools/shell/run_logged.sh
built() {
    run_logged "$log" 40 "web: $* failed; its whole output is in $log" "$@"
}
: >"$log"
built ./setup.sh web
apt_state() {
    find /etc/apt /var/lib/apt/lists -type f -print0 2>/dev/null | sort -z | xargs -0 sha256sum
}
apt_state >build-web/test/apt-before.txt
built ./web.sh --build-only --refetch
apt_state >build-web/test/apt-after.txt
echo "web: built build-web/site (its output in $log)"
check "the system's apt configuration unchanged by ./web.sh" \
    cmp -s build-web/test/apt-before.txt build-web/test/apt-after.txt

build/brondavo-tables --values build/brondavo-values.bin
check "exactness under Node.js" \
    node build-web/brondavo-web-check.js build/brondavo-tables.bin build/brondavo-values.bin

# The native renderer of the text screen, for comparing the page's with it.
c++ -std=c++20 -O2 -I. tests/web/text_pixels.cpp platform/screen/text_render.cpp platform/screen/text_font.cpp \
    platform/screen/screen_picture.cpp -o build-web/test/text-pixels
check "the site and the page in headless chromium" /usr/bin/python3 tests/web/browser_test.py
echo "web: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
