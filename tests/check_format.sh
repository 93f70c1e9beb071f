#!/bin/sh
# Every C++ source of the project as .clang-format lays it out.
set -eu
cd "$1"
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -name '*.cpp' -o -name '*.h')
# shellcheck disable=SC2086
exec clang-format --dry-run --Werror $files
