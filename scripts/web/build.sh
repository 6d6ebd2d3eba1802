#!/usr/bin/env bash
# make web: the browser build into build/web/site (index.html, homestay.js/.wasm/.data, music).
# Installs what it needs the first time (scripts/web/install.sh), builds the SDL2 family once
# (scripts/web/sysroot.sh, cached), the desktop tools' assets, then the game with emscripten.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=${JOBS:-3}
out=build/web

bash scripts/web/install.sh "$out/src"
sh scripts/web/sysroot.sh "$out/src" "$out"

echo "web: the desktop tree's music, effects and character list (build/release)"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target audio_assets shown_chars_list

export NODE_PATH=/usr/share/nodejs   # see sysroot.sh
root=$(pwd)/$out/sysroot
if [ ! -f "$out/game/build.ninja" ]; then
  emcmake cmake -S . -B "$out/game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$root" -DCMAKE_FIND_ROOT_PATH="$root" \
    -DHOMESTAY_HOST_GENERATED="$(pwd)/build/release/generated" -DHOMESTAY_SITE_DIR="$(pwd)/$out/site" >/dev/null
fi
cmake --build "$out/game" -j "$jobs"
echo "web: site in $out/site:"
for f in "$out"/site/homestay.{js,wasm,data}; do
  printf '  %-28s %9d bytes, %9d gzipped\n' "$(basename "$f")" "$(stat -c %s "$f")" "$(gzip -9c "$f" | wc -c)"
done
