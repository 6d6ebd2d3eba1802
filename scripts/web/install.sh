#!/usr/bin/env bash
# Installs what `make web` needs, asking nothing, and fetches the SDL2 family's Debian sources
# (pinned versions) into SRC, so the build itself never downloads. Cheap when all is present.
#   usage: scripts/web/install.sh SRC
set -euo pipefail
src=${1:?usage: install.sh SRC}

packages=(emscripten cmake ninja-build dpkg-dev python3-fonttools fonts-noto-cjk chromium)

# package=version the web build was made with; the unpinned name is a fallback when the archive
# has moved on (a security update replaces the old version)
sources=(libsdl2=2.26.5+dfsg-1 libsdl2-ttf=2.20.1+dfsg-2 libsdl2-image=2.6.3+dfsg-1
         libsdl2-mixer=2.6.2+dfsg-2 freetype=2.12.1+dfsg-5+deb12u4)

if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null 2>&1; then
  if [ -t 0 ]; then run=(sudo); else run=(sudo -n); fi
else
  run=(false)
fi
apt() { "${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@" </dev/null; }

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null || true)
  [[ "$status" == ii* ]] || missing+=("$p")
done
updated=0
if [ ${#missing[@]} -gt 0 ]; then
  echo "web: installing ${#missing[@]} Debian packages (a few hundred MB): ${missing[*]}"
  apt update -q && updated=1
  apt install -y -q --no-install-recommends "${missing[@]}"
fi

need_src=()
for pv in "${sources[@]}"; do
  p=${pv%%=*}
  compgen -G "$src/$p-[0-9]*/" >/dev/null || need_src+=("$pv")
done
[ ${#need_src[@]} -eq 0 ] && exit 0

# Source entries for the same archive and suites as the binary ones.
if [ -z "$(apt-cache showsrc libsdl2 2>/dev/null | head -n1)" ]; then
  list=/etc/apt/sources.list.d/debian.sources
  if [ -f "$list" ]; then
    sed 's/^Types: deb$/Types: deb-src/' "$list" | "${run[@]}" tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | "${run[@]}" tee /etc/apt/sources.list.d/debian-src.list >/dev/null
  fi
  updated=0
fi
[ $updated -eq 1 ] || apt update -q
mkdir -p "$src"
echo "web: fetching the Debian sources of ${need_src[*]}"
for pv in "${need_src[@]}"; do
  (cd "$src" && { apt-get source -q "$pv" >/dev/null 2>&1 || apt-get source -q "${pv%%=*}" >/dev/null; })
done
echo "web: sources ready"
