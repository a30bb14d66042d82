#!/usr/bin/env bash
# Configures and builds the game into build/ (or build-sanitize/ with --sanitize).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
extra=()
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-sanitize
  extra=(-DZIRNA_SANITIZE=ON -DZIRNA_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
fi
gen=()
command -v ninja >/dev/null 2>&1 && gen=(-G Ninja)
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" "${gen[@]}" "${extra[@]}" >/dev/null
fi
cmake --build "$dir" -j "$(nproc 2>/dev/null || echo 2)"
