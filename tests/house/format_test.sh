#!/bin/sh
# Every C++ source of the project as .clang-format lays it out.
#   format_test.sh SOURCE_DIR BUILD_DIR
set -eu
cd "$1"
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -name '*.cpp' -o -name '*.h')
# shellcheck disable=SC2086
clang-format --dry-run --Werror $files
echo "$(echo "$files" | wc -w) files as .clang-format lays them out"
