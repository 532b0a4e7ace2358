#!/usr/bin/env bash
# The game for the browser.
#   scripts/web.sh build        builds into build-web/ (index.html, .js, .wasm, .data)
#   scripts/web.sh serve PORT   serves build-web/ on 127.0.0.1:PORT
#   scripts/web.sh test [BINARY] plays the page in headless Chromium (tests/web/run.mjs) and
#                               sets its hub against BINARY's headless frame (build/vantor-boxes)
# The build uses Debian's emscripten; SDL2, FreeType, SDL2_mixer, SDL2_image and
# SQLite are built for the browser from Debian's source packages once and kept in build-web/deps.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="${VANTOR_WEB_DIR:-$here/build-web}"
deps="$out/deps"
prefix="$deps/prefix"
jobs="${VANTOR_WEB_JOBS:-$(( $(nproc 2>/dev/null || echo 2) < 6 ? $(nproc 2>/dev/null || echo 2) : 6 ))}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

say() { echo "web.sh: $*" >&2; }
die() { say "$*"; exit 1; }

install_tools() {
  local need=()
  command -v emcc >/dev/null || need+=(emscripten)
  command -v dpkg-source >/dev/null || need+=(dpkg-dev)
  command -v tclsh >/dev/null || need+=(tcl)
  command -v python3 >/dev/null || need+=(python3)
  [ -f /usr/include/nlohmann/json.hpp ] || need+=(nlohmann-json3-dev)
  [ -f /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf ] || need+=(fonts-dejavu-core)
  [ -f /usr/share/fonts/truetype/wqy/wqy-microhei.ttc ] || need+=(fonts-wqy-microhei)
  [ -f /usr/share/fonts/truetype/noto/NotoColorEmoji.ttf ] || need+=(fonts-noto-color-emoji)
  if [ ${#need[@]} -gt 0 ]; then
    say "installing ${need[*]}"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -q
    $sudo apt-get install -y -q --no-install-recommends "${need[@]}"
  fi
}

# Emscripten's packaged configuration freezes its cache; ours is a copy inside the build tree.
setup_emscripten() {
  export EM_CACHE="$out/em-cache" EM_FROZEN_CACHE=0
  # Emscripten's JS tools take their modules from Debian's packages (a node of another source
  # would not look there).
  export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
  if [ ! -f "$EM_CACHE/.copied" ]; then
    rm -rf "$EM_CACHE"
    mkdir -p "$out"
    cp -a /usr/share/emscripten/cache "$EM_CACHE"
    touch "$EM_CACHE/.copied"
  fi
}

# Debian's sources of the libraries, fetched once.
sources=(libsdl2 libsdl2-mixer libsdl2-image freetype sqlite3 zlib libpng1.6)
fetch_sources() {
  mkdir -p "$deps/src"
  local missing=()
  for p in "${sources[@]}"; do
    compgen -G "$deps/src/$p-src/*" >/dev/null || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    say "adding a deb-src entry for Debian's sources"
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      $sudo tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
    $sudo apt-get update -q
  fi
  mkdir -p "$deps/src/dl"
  (cd "$deps/src/dl" && apt-get source --download-only "${missing[@]}") ||
    { $sudo apt-get update -q && (cd "$deps/src/dl" && apt-get source --download-only "${missing[@]}"); }
  for p in "${missing[@]}"; do
    local dsc
    dsc="$(ls "$deps/src/dl"/"${p}"_*.dsc | head -n1)"
    rm -rf "$deps/src/$p-src"
    dpkg-source --no-check -x "$dsc" "$deps/src/$p-src" >/dev/null
  done
}

src_of() { echo "$deps/src/$1-src"; }

cm() {  # cm NAME SRC [cmake options]: configure, build and install one library
  local name="$1" srcdir="$2"; shift 2
  [ -f "$deps/$name.done" ] && return 0
  say "building $name for the browser"
  rm -rf "$deps/build/$name"
  emcmake cmake -S "$srcdir" -B "$deps/build/$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" \
    >"$deps/$name.log" 2>&1 || { tail -n 40 "$deps/$name.log"; die "configuring $name failed"; }
  cmake --build "$deps/build/$name" -j "$jobs" >>"$deps/$name.log" 2>&1 &&
    cmake --install "$deps/build/$name" >>"$deps/$name.log" 2>&1 ||
    { tail -n 40 "$deps/$name.log"; die "building $name failed"; }
  touch "$deps/$name.done"
}

build_deps() {
  fetch_sources
  mkdir -p "$prefix/include"
  # Header-only: Debian's package, as on the desktop.
  [ -d "$prefix/include/nlohmann" ] || cp -r /usr/include/nlohmann "$prefix/include/"
  cm sdl2 "$(src_of libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  # Colour emoji are PNG pictures inside the font: FreeType reads them with libpng and zlib.
  if [ ! -f "$deps/zlib.done" ]; then
    # Its CMake file wants a Windows resource Debian's source leaves out: the library's own
    # sources compiled as they are.
    say "building zlib for the browser"
    local z o=() f
    z="$(src_of zlib)"
    [ -f "$z/zconf.h" ] || cp "$z/zconf.h.included" "$z/zconf.h"  # as a CMake run there leaves it
    mkdir -p "$deps/build/zlib"
    for f in adler32 compress crc32 deflate infback inffast inflate inftrees trees uncompr zutil; do
      emcc -O2 -c "$z/$f.c" -o "$deps/build/zlib/$f.o" >>"$deps/zlib.log" 2>&1 || { tail -n 20 "$deps/zlib.log"; die "building zlib failed"; }
      o+=("$deps/build/zlib/$f.o")
    done
    emar rcs "$prefix/lib/libz.a" "${o[@]}"
    cp "$z/zlib.h" "$z/zconf.h" "$prefix/include/"
    touch "$deps/zlib.done"
  fi
  cm libpng "$(src_of libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_TOOLS=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
  cm freetype "$(src_of freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_REQUIRE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DPNG_LIBRARY="$prefix/lib/libpng16.a" \
    -DPNG_PNG_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
  # Sound is raw PCM made by the game: no codec at all.
  cm sdl2-mixer "$(src_of libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF \
    -DSDL2MIXER_WAVE=ON -DSDL2_DIR="$prefix/lib/cmake/SDL2"
  # PNG only, read through its built-in decoder and written through its built-in encoder.
  cm sdl2-image "$(src_of libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_AVIF=OFF \
    -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF \
    -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
    -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2"
  # Debian's SQLite source is the whole tree: its own make target writes the one-file form.
  if [ ! -f "$deps/sqlite.done" ]; then
    say "building sqlite for the browser"
    local s b
    s="$(src_of sqlite3)"; b="$deps/build/sqlite"
    rm -rf "$b" && mkdir -p "$b"
    (cd "$b" && "$s/configure" >"$deps/sqlite.log" 2>&1 && make sqlite3.c >>"$deps/sqlite.log" 2>&1) ||
      { tail -n 40 "$deps/sqlite.log"; die "making sqlite3.c failed"; }
    mkdir -p "$prefix/include" "$prefix/lib"
    # No threads in the page. Its file system (WebStoreFileSystem.cpp) has no shared memory, so the
    # store keeps a rollback journal there instead of a write-ahead log.
    emcc -O2 -c "$b/sqlite3.c" -o "$b/sqlite3.o" -DSQLITE_THREADSAFE=0 \
      -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 >>"$deps/sqlite.log" 2>&1 ||
      { tail -n 40 "$deps/sqlite.log"; die "compiling sqlite3.c failed"; }
    emar rcs "$prefix/lib/libsqlite3.a" "$b/sqlite3.o"
    cp "$b/sqlite3.h" "$prefix/include/"
    touch "$deps/sqlite.done"
  fi
}

build_game() {
  local b="$out/game"
  emcmake cmake -S "$here" -B "$b" -DCMAKE_BUILD_TYPE=Release -DVANTOR_TESTS=OFF -DVANTOR_BENCH=OFF \
    -DVANTOR_WEB_PREFIX="$prefix" -DVANTOR_WEB_OUT="$out" >"$out/game-configure.log" 2>&1 ||
    { tail -n 40 "$out/game-configure.log"; die "configuring the game failed"; }
  cmake --build "$b" -j "$jobs" --target vantor-boxes
  # The fallback fonts, fetched by the page when a text first needs one.
  mkdir -p "$out/fonts"
  cp -f /usr/share/fonts/truetype/wqy/wqy-microhei.ttc /usr/share/fonts/truetype/noto/NotoColorEmoji.ttf "$out/fonts/"
}

# A port nothing listens on, from the system.
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

run_test() {
  local binary="${1:-$here/build/vantor-boxes}"
  [ -f "$out/index.html" ] || die "nothing built in $out: run scripts/web.sh build first"
  [ -x "$binary" ] || die "no native build at $binary to compare with: run ./test.sh or scripts/build.sh build"
  command -v chromium >/dev/null || {
    say "installing chromium"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -q && $sudo apt-get install -y -q --no-install-recommends chromium
  }
  # The DevTools client uses Node's own WebSocket (Node 20.10 and later).
  command -v node >/dev/null || die "the browser test needs Node.js 20.10 or later"
  node --experimental-websocket -e 'if (typeof WebSocket !== "function") process.exit(1)' 2>/dev/null ||
    die "the browser test needs Node.js 20.10 or later (this is $(node --version))"
  local port server rc=0
  port="$(free_port)"
  python3 "$here/web/serve.py" "$out" "$port" -q >"$out/serve.log" 2>&1 &
  server=$!
  for _ in $(seq 50); do
    python3 -c "import socket,sys; socket.create_connection(('127.0.0.1', $port), 0.2)" 2>/dev/null && break
    sleep 0.1
  done
  VANTOR_WEB_DIR="$out" node --experimental-websocket "$here/tests/web/run.mjs" "http://127.0.0.1:$port/index.html" "$binary" \
    "$out/test-out" || rc=$?
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  return $rc
}

case "${1:-}" in
  build)
    install_tools
    setup_emscripten
    build_deps
    [ "${2:-}" = "--deps-only" ] && exit 0
    build_game
    say "built $(cd "$out" && ls index.html vantor-boxes.js vantor-boxes.wasm vantor-boxes.data 2>/dev/null | tr '\n' ' ')"
    ;;
  serve)
    port="${2:?usage: scripts/web.sh serve PORT}"
    [ -f "$out/index.html" ] || die "nothing built in $out: run scripts/web.sh build first"
    exec python3 "$here/web/serve.py" "$out" "$port"
    ;;
  test)
    run_test "${2:-}"
    ;;
  *)
    echo "usage: scripts/web.sh build | serve PORT | test [BINARY]" >&2
    exit 2
    ;;
esac
