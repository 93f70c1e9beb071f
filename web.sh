#!/bin/sh
# The show in a web browser: sets up, builds build-web/ and serves it.
#   ./web.sh               set up, build, serve on http://127.0.0.1:8080/
#   ./web.sh --build-only  set up and build
#   ./web.sh --port=N      serve on another port
# build-web/ holds index.html, brondavo.js, brondavo.wasm, brondavo.dat and
# brondavo.xm, and works from any static host. The data and the start-up
# tables come from the native build (build/), which this builds first.
set -eu
cd "$(dirname "$0")"

serve=1
port=8080
for arg in "$@"; do
    case "$arg" in
        --build-only) serve=0 ;;
        --port=*) port="${arg#--port=}" ;;
        *) echo "web.sh: unknown argument $arg" >&2; exit 2 ;;
    esac
done

./setup.sh web
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

# LZO and libmikmod from Debian's own source packages, the versions the
# native build links, unpacked into the build tree.
sources=build-web/sources
if [ ! -f "$sources/.unpacked" ]; then
    deb_src=/etc/apt/sources.list.d/brondavo-deb-src.sources
    if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
        # The machine's own bookworm stanza, for source packages.
        awk 'BEGIN { RS = ""; ORS = "\n\n" } /Suites:[^\n]*bookworm([ \n]|$)/ && /Types:[^\n]*deb/ {
                 sub(/Types:[^\n]*/, "Types: deb-src"); print; exit }' /etc/apt/sources.list.d/*.sources \
            2>/dev/null | $sudo tee "$deb_src" >/dev/null
        if [ ! -s "$deb_src" ]; then
            sed -n 's/^deb \(.* bookworm .*\)/deb-src \1/p' /etc/apt/sources.list | head -n 1 |
                $sudo tee "${deb_src%.sources}.list" >/dev/null
            $sudo rm -f "$deb_src"
        fi
    fi
    $sudo apt-get update -qq
    rm -rf "$sources"
    mkdir -p "$sources"
    (cd "$sources" && apt-get source -qq --download-only libmikmod=3.3.11.1-7 lzo2=2.10-2 &&
        dpkg-source -q -x libmikmod_3.3.11.1-7.dsc libmikmod &&
        dpkg-source -q -x lzo2_2.10-2.dsc lzo2)
    touch "$sources/.unpacked"
fi

# The native build: the data, the tables and the reference frames.
./setup.sh show
if [ -f build/CMakeCache.txt ]; then
    cmake -S . -B build >/dev/null
else
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build build -j "$(nproc)" --target show brondavo-tables brondavo-render
build/brondavo-tables --out build/brondavo-tables.bin

# emcc needs Debian's node modules (acorn) when another node is first on PATH.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S web -B build-web -DCMAKE_BUILD_TYPE=Release -DBRONDAVO_NATIVE_BUILD="$PWD/build" >/dev/null
cmake --build build-web -j "$(nproc)"

if [ "$serve" -eq 1 ]; then
    echo "web: serving build-web on http://127.0.0.1:$port/"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web
fi
