#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   ./scripts/test.sh             unit, scene and end-to-end tests
#   ./scripts/test.sh --sanitize  unit tests built with AddressSanitizer and UBSan
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
if [ "${1:-}" = "--sanitize" ]; then
  ./scripts/build.sh --sanitize
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  ctest --test-dir build-sanitize -L unit --output-on-failure -j 2 --timeout 600
else
  ./scripts/build.sh
  ctest --test-dir build --output-on-failure -j 2 --timeout 600
fi
