#!/usr/bin/env bash
# Installs what is missing, builds, and plays the game in a window.
# Where there is no display: ./scripts/run.sh --headless [--seconds 10 ...]
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh >/dev/null
exec ./build/zirna "$@"
