#!/bin/sh
# The web build's tests: builds it (./web.sh --build-only), checks under
# Node.js that its tables, per-frame values and ray-cast grids are the
# native build's for every time of the show, then plays it in headless
# chromium (tests/web/browser_test.py). Results in build-web/test/.
set -eu
cd "$(dirname "$0")/../.."
./web.sh --build-only
build/brondavo-tables --values build/brondavo-values.bin
node build-web/brondavo-web-check.js build/brondavo-tables.bin build/brondavo-values.bin
/usr/bin/python3 tests/web/browser_test.py
