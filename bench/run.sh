#!/usr/bin/env bash
# Runs every benchmark of the release build (but the soak) and prints its figures.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  [ "$(basename "$b")" = bench_soak ] && continue   # half an hour: `make soak`
  echo "== $(basename "$b")"
  "$b"
done
