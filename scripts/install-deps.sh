#!/usr/bin/env bash
# Installs the Debian packages the project needs, asking nothing. Cheap when everything is
# present: it only asks dpkg, and runs apt-get (update once, then install) when something is
# missing. Runs apt-get through sudo when not root. --bench adds what only the benches need
# (Xvfb for the window bench), --fuzz what the fuzz preset needs (clang's libFuzzer and sanitizer
# runtimes, only recommended by clang and so left out by --no-install-recommends).
set -euo pipefail

packages=(
  make build-essential cmake ninja-build pkg-config clang file
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  fonts-noto-cjk
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fluidsynth fluid-soundfont-gm vorbis-tools
)
for arg in "$@"; do
  case $arg in
    --bench) packages+=(xvfb) ;;
    --fuzz) packages+=(libclang-rt-dev) ;;
    *) echo "install-deps: unknown option $arg (--bench, --fuzz)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null || true)
  [[ "$status" == ii* ]] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null 2>&1; then
  # sudo may ask for the user's password on a terminal; without one it must not wait.
  if [ -t 0 ]; then run=(sudo); else run=(sudo -n); fi
else
  echo "install-deps: need root or sudo to install: ${missing[*]}" >&2
  exit 1
fi

echo "install-deps: installing ${#missing[@]} Debian packages (on a fresh machine several hundred MB, a few minutes): ${missing[*]}"
"${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q </dev/null
"${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
echo "install-deps: done"
