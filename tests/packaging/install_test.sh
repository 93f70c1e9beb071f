#!/bin/sh
# The installed show as a user meets it: `cmake --install` into a DESTDIR and
# the Debian package unpacked into a scratch root, each started from a home
# directory of its own with no display, finds its data; the icons are there
# at every size; the desktop entry and the AppStream metadata validate, and
# the metadata's screenshots are in docs/; a stripped install uninstalls
# cleanly; lintian finds nothing to say about the package, not even
# pedantically; and the build configures without the test libraries.
#   install_test.sh SOURCE_DIR BUILD_DIR
set -eu
source_dir=$1
build_dir=$2
scratch=$(mktemp -d /tmp/brondavo-install-XXXXXX)
trap 'rm -rf "$scratch"' EXIT INT TERM HUP
failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

# Runs an installed program from a fresh home, no display, no terminal.
run_from_home() {
    home="$scratch/home-$1"
    shift
    mkdir -p "$home"
    (cd "$home" && env -u DISPLAY -u WAYLAND_DISPLAY -u BRONDAVO_DATA_DIR -u XDG_DATA_HOME \
        HOME="$home" XDG_DATA_DIRS="$home/none" SDL_AUDIODRIVER=dummy "$@" </dev/null 2>"$home/err")
}

check_installed_tree() {
    root=$1
    for f in bin/brondavo bin/brondavo-render bin/brondavo-capture bin/brondavo-pack bin/brondavo-compose \
        share/brondavo/brondavo.dat share/brondavo/brondavo.xm \
        share/applications/org.brondavo.Brondavo.desktop share/metainfo/org.brondavo.Brondavo.metainfo.xml \
        share/brondavo/brondavo-icon.bmp share/icons/hicolor/scalable/apps/brondavo.svg \
        share/man/man6/brondavo.6.gz share/doc/brondavo/copyright; do
        [ -e "$root/$f" ] || fail "$root: $f is not installed"
    done
    for size in 16 22 24 32 48 64 128 256 512; do
        icon="$root/share/icons/hicolor/${size}x$size/apps/brondavo.png"
        file "$icon" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" ||
            fail "$root: the $size-pixel icon is not installed: $(file "$icon")"
    done
    out=$(run_from_home "$(basename "$root")" "$root/bin/brondavo") || fail "$root/bin/brondavo exited $?"
    case "$out" in
        *"Use it? [Y,N]"*"No mode selected!") ;;
        *) fail "$root/bin/brondavo did not find its data from \$HOME: '$out'" ;;
    esac
    for program in brondavo brondavo-render brondavo-capture brondavo-pack brondavo-compose; do
        "$root/bin/$program" --version | grep -q "^$program [0-9]" || fail "$root/bin/$program --version"
    done
    # The headless renderer finds the installed pack too.
    home="$scratch/home-$(basename "$root")"
    echo 70000 >"$home/times"
    run_from_home "$(basename "$root")" "$root/bin/brondavo-render" --times times --raw frame.raw ||
        fail "$root/bin/brondavo-render exited $?: $(cat "$home/err")"
    [ "$(wc -c <"$home/frame.raw")" -eq 192000 ] || fail "$root/bin/brondavo-render wrote no frame"
}

echo "install into a DESTDIR"
# As the component the install rules are in, whose manifest is a file of
# its own: an install_manifest.txt of the user's stays as it was.
manifest="$build_dir/install_manifest_Unspecified.txt"
DESTDIR="$scratch/destdir" cmake --install "$build_dir" --prefix /usr --strip --component Unspecified \
    >"$scratch/install.log" || fail "cmake --install: $(cat "$scratch/install.log")"
check_installed_tree "$scratch/destdir/usr"
for program in "$scratch"/destdir/usr/bin/*; do
    if readelf -S "$program" | grep -q ' \.comment '; then fail "--strip left $program its .comment section"; fi
done
desktop-file-validate "$scratch/destdir/usr/share/applications/org.brondavo.Brondavo.desktop" ||
    fail "desktop-file-validate"
metainfo="$scratch/destdir/usr/share/metainfo/org.brondavo.Brondavo.metainfo.xml"
# Pedantic too; the one hint kept is the capital of the reverse-DNS name's
# last part, the usual form of such names, which stores and docks know.
appstreamcli validate --pedantic --no-net "$metainfo" >"$scratch/appstream.log" 2>&1 ||
    fail "appstreamcli validate: $(cat "$scratch/appstream.log")"
if grep '^[EWIP]:' "$scratch/appstream.log" | grep -qv 'cid-contains-uppercase-letter'; then
    fail "appstreamcli validate --pedantic: $(cat "$scratch/appstream.log")"
fi
# Every screenshot is a picture in docs/ of the size the metadata gives.
sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">https://brondavo.org/docs/\([^<]*\)</image>.*|\1 \2 \3|p' \
    "$metainfo" >"$scratch/screenshots"
[ "$(wc -l <"$scratch/screenshots")" -eq "$(grep -c '<image' "$metainfo")" ] ||
    fail "a screenshot is not a sized picture in docs/"
while read -r width height name; do
    file "$source_dir/docs/$name" | grep -q "PNG image data, $width x $height," ||
        fail "screenshot $name is not ${width}x$height: $(file "$source_dir/docs/$name")"
done <"$scratch/screenshots"

echo "uninstall what the install's manifest lists"
DESTDIR="$scratch/destdir" cmake -D manifest="$manifest" -P "$source_dir/cmake/uninstall.cmake" \
    >"$scratch/uninstall.log" 2>&1 || fail "uninstall: $(cat "$scratch/uninstall.log")"
left=$(find "$scratch/destdir" ! -type d)
[ -z "$left" ] || fail "uninstall left $left"
for dir in share/brondavo share/doc/brondavo; do
    [ ! -e "$scratch/destdir/usr/$dir" ] || fail "uninstall left $dir"
done
[ ! -e "$manifest" ] || fail "uninstall left its manifest"
# cpack's manifest names the package's own paths: what a package owns is
# apt's to remove. (A directory, which the uninstall could not remove anyway.)
echo /usr/share/doc/dpkg >"$scratch/package_manifest.txt"
if cmake -D manifest="$scratch/package_manifest.txt" -P "$source_dir/cmake/uninstall.cmake" \
    >"$scratch/uninstall.log" 2>&1; then
    fail "uninstall went ahead over a package's files"
fi
grep -q "belong to the Debian package dpkg" "$scratch/uninstall.log" ||
    fail "uninstall did not name the package: $(cat "$scratch/uninstall.log")"

echo "the Debian package"
(cd "$build_dir" && cpack -G DEB -B "$scratch/package" >"$scratch/cpack.log" 2>&1) ||
    fail "cpack: $(tail -5 "$scratch/cpack.log")"
deb=$(ls "$scratch"/package/brondavo_*.deb 2>/dev/null | head -n 1)
if [ -n "$deb" ]; then
    dpkg-deb -x "$deb" "$scratch/root"
    check_installed_tree "$scratch/root/usr"
    # Every tag, down to the pedantic and the informational ones, with no
    # override: as root lintian only warns that it runs as root. A
    # sanitizer build goes without Debian's hardening flags (as does one
    # with BRONDAVO_DEBIAN_FLAGS off): there, lintian's hints that the
    # programs lack them are expected.
    lintian --pedantic -I "$deb" >"$scratch/lintian.log" 2>&1 || fail "lintian exited $?"
    expected='^running with root privileges is not recommended!$'
    if grep -q '^BRONDAVO_SANITIZE:STRING=.' "$build_dir/CMakeCache.txt" ||
        grep -q '^BRONDAVO_DEBIAN_FLAGS:BOOL=OFF$' "$build_dir/CMakeCache.txt"; then
        expected="$expected|^I: brondavo: hardening-no-(bindnow|fortify-functions) "
    fi
    grep -Ev "$expected" "$scratch/lintian.log" >"$scratch/lintian.tags" || true
    if [ -s "$scratch/lintian.tags" ]; then fail "lintian --pedantic -I: $(cat "$scratch/lintian.tags")"; fi
else
    fail "cpack made no .deb"
fi

echo "configure without the test libraries"
cmake -S "$source_dir" -B "$scratch/no-tests" -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$scratch/configure.log" 2>&1 ||
    fail "BUILD_TESTING=OFF: $(tail -5 "$scratch/configure.log")"

[ "$failures" -eq 0 ] && echo "all install checks passed"
[ "$failures" -eq 0 ]
