#!/bin/sh
# Builds the SDL2 family for WebAssembly from the Debian sources that scripts/web/install.sh
# fetched, into OUT/sysroot. Offline: nothing is downloaded here. Each library has a stamp, so a
# second run does nothing; delete OUT/stamps/NAME to rebuild one.
#   usage: scripts/web/sysroot.sh SRC OUT
set -eu
SRC=$(cd "${1:?usage: sysroot.sh SRC OUT}" && pwd)
mkdir -p "${2:?usage: sysroot.sh SRC OUT}"
OUT=$(cd "$2" && pwd)
ROOT=$OUT/sysroot STAMPS=$OUT/stamps WORK=$OUT/lib-build
mkdir -p "$ROOT" "$STAMPS" "$WORK"
JOBS=${JOBS:-3}
# Debian's emcc runs its JS optimiser with whatever node is first on PATH; one that is not
# Debian's own does not look where Debian keeps acorn.
export NODE_PATH=/usr/share/nodejs

source_of() {
  for d in "$SRC/$1"-[0-9]*/; do
    [ -d "$d" ] && { echo "$d"; return; }
  done
  echo "web: no source of $1 in $SRC (run scripts/web/install.sh)" >&2
  exit 1
}

COMMON="-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$ROOT
 -DCMAKE_PREFIX_PATH=$ROOT -DCMAKE_FIND_ROOT_PATH=$ROOT -DBUILD_SHARED_LIBS=OFF"

lib() {   # NAME SOURCE-PACKAGE cmake-options...
  name=$1; dir=$(source_of "$2"); shift 2
  # The stamp holds the options it was built with: changed options build it again.
  if [ -f "$STAMPS/$name" ] && [ "$(cat "$STAMPS/$name")" = "$*" ]; then echo "web: $name cached"; return; fi
  rm -rf "${WORK:?}/$name"; mkdir -p "$WORK/$name"
  start=$(date +%s)
  # shellcheck disable=SC2086
  if ! (cd "$WORK/$name" && emcmake cmake "$dir" $COMMON "$@") > "$WORK/$name.configure.log" 2>&1; then
    tail -n 30 "$WORK/$name.configure.log"; exit 1
  fi
  if ! cmake --build "$WORK/$name" -j "$JOBS" --target install > "$WORK/$name.build.log" 2>&1; then
    tail -n 30 "$WORK/$name.build.log"; exit 1
  fi
  echo "web: $name built in $(( $(date +%s) - start )) s"
  printf '%s' "$*" > "$STAMPS/$name"
}

echo "web: SDL2 family into $ROOT (the first build takes a few minutes, most of it SDL2's checks)"
# No threads: a page with pthreads needs cross-origin isolation headers a plain static host lacks.
# Its 300-odd configure checks compile without linking (half the time; the same SDL_config.h).
# Unlinked, the check for a separate iconv library passes though there is none (the link then
# asks for -liconv): iconv comes with emscripten's libc, so that check is answered here.
lib sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF \
  -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY -DHAVE_LIBICONV=OFF
lib freetype freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
lib sdl2_ttf libsdl2-ttf -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
# PNG through the bundled stb_image and SVG through the bundled nanosvg: no libpng or zlib.
lib sdl2_image libsdl2-image -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON \
  -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=ON
# Its installed package file still asks for libpng with the stb backend.
sed -i 's/if(SDL2IMAGE_\(JPG\|PNG\) AND NOT SDL2IMAGE_VENDORED/if(SDL2IMAGE_\1 AND NOT SDL2IMAGE_BACKEND_STB AND NOT SDL2IMAGE_VENDORED/' \
  "$ROOT/lib/cmake/SDL2_image/SDL2_imageConfig.cmake"
# OGG through the bundled stb_vorbis, and WAV.
lib sdl2_mixer libsdl2-mixer -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_WAVE=ON \
  -DSDL2MIXER_VORBIS=STB
