#!/bin/sh
# The show in a web browser: sets up, builds the site and serves it.
#   ./web.sh               set up, build, serve on http://127.0.0.1:8080/
#   ./web.sh --build-only  set up and build
#   ./web.sh --port=N      serve on another port
#   ./web.sh --refetch     fetch and unpack the source packages again
# The site, build-web/site/, holds only what a static host needs (the page,
# the program, its data, the icons, the manifest and the service worker);
# only it is served. The data and the start-up tables come from the native
# build (build/), which this builds first. One line a step; the build's own
# output goes to build-web/web.log.
set -eu
cd "$(dirname "$0")"

serve=1
port=8080
for arg in "$@"; do
    case "$arg" in
        --build-only) serve=0 ;;
        --refetch) rm -f build-web/sources/.unpacked ;;
        --port=*) port="${arg#--port=}" ;;
        *) echo "web.sh: unknown argument $arg" >&2; exit 2 ;;
    esac
done
case "$port" in
    '' | *[!0-9]*) echo "web.sh: --port needs a number, not '$port'" >&2; exit 2 ;;
esac

./setup.sh web
mkdir -p build-web
log=build-web/web.log
: >"$log"
. tools/shell/run_logged.sh
step() {
    printf 'web: %s\n' "$1"
    shift
    run_logged "$log" 30 "web: that step failed; the whole output is in $log" "$@"
}

# LZO and libmikmod from Debian's own source packages, the versions the
# native build links, fetched with apt's own checks into build-web/apt/ and
# unpacked into build-web/sources/. apt runs on a sources list and state of
# its own there: the system's apt configuration and package lists stay as
# they are.
fetch_sources() {
    apt_dir=$PWD/build-web/apt
    rm -rf "$apt_dir" build-web/sources
    mkdir -p "$apt_dir/etc/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" \
        build-web/sources
    # The machine's own bookworm stanza (or line), for source packages.
    awk 'BEGIN { RS = ""; ORS = "\n\n" } /Suites:[^\n]*bookworm([ \n]|$)/ && /Types:[^\n]*deb/ {
             sub(/Types:[^\n]*/, "Types: deb-src"); print; exit }' /etc/apt/sources.list.d/*.sources \
        2>/dev/null >"$apt_dir/etc/sources.list.d/debian-src.sources" || true
    if [ ! -s "$apt_dir/etc/sources.list.d/debian-src.sources" ]; then
        rm -f "$apt_dir/etc/sources.list.d/debian-src.sources"
        sed -n 's/^deb \(.* bookworm .*\)/deb-src \1/p' /etc/apt/sources.list 2>/dev/null | head -n 1 \
            >"$apt_dir/etc/sources.list.d/debian-src.list"
    fi
    # APT::Sandbox::User=root: the scratch directories are the caller's own,
    # so apt's download user need not reach them.
    set -- -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/etc/sources.list.d" \
        -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" -o APT::Sandbox::User=root
    apt-get "$@" update
    (cd build-web/sources && apt-get "$@" source --download-only libmikmod=3.3.11.1-7 lzo2=2.10-2)
    # --no-check: dpkg-source would check the uploader's signature on the
    # .dsc against debian-keyring, which is not installed; apt has already
    # checked every file's hash against the signed Sources index.
    (cd build-web/sources && dpkg-source --no-check -x libmikmod_3.3.11.1-7.dsc libmikmod &&
        dpkg-source --no-check -x lzo2_2.10-2.dsc lzo2)
    touch build-web/sources/.unpacked
}
if [ ! -f build-web/sources/.unpacked ]; then
    step "fetching LZO's and libmikmod's Debian source packages" fetch_sources
fi

# The native build: the data, the tables, the icons and the reference frames.
native_build() {
    if [ -f build/CMakeCache.txt ]; then
        cmake -S . -B build
    else
        cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
    fi
    cmake --build build -j "$(nproc)" --target show brondavo-tables brondavo-render
    build/brondavo-tables --out build/brondavo-tables.bin
}
step "building the native program's data and tables (build/)" native_build

# emcc needs Debian's node modules (acorn) when another node is first on PATH.
export NODE_PATH=/usr/share/nodejs
web_build() {
    emcmake cmake -S web -B build-web -DCMAKE_BUILD_TYPE=Release -DBRONDAVO_NATIVE_BUILD="$PWD/build"
    cmake --build build-web -j "$(nproc)"
}
step "building the page with emscripten (build-web/)" web_build

files=$(find build-web/site -type f | wc -l)
size=$(du -sh build-web/site | cut -f1)
echo "web: the site is build-web/site/: $files files, $size; any static host serves it"
if [ "$serve" -eq 1 ]; then
    echo "web: serving it on http://127.0.0.1:$port/ (Ctrl+C ends)"
    exec /usr/bin/python3 web/serve.py --port "$port" build-web/site
fi
