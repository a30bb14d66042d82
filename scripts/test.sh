#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   ./scripts/test.sh             unit, scene and end-to-end tests
#   ./scripts/test.sh --sanitize  unit tests built with AddressSanitizer and UBSan
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
if [ "${1:-}" = "--sanitize" ]; then
  ./scripts/build.sh --sanitize
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    ctest --test-dir build-sanitize -L unit -E '^RenderWindow[.]' --output-on-failure -j 2 --timeout 600
  # Real windows: the display, GL and session-bus libraries keep memory to
  # the end of the process, so leaks are not counted there; every other
  # check still holds.
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
    ctest --test-dir build-sanitize -L unit -R '^RenderWindow[.]' --output-on-failure -j 2 --timeout 600
else
  ./scripts/build.sh
  ctest --test-dir build --output-on-failure -j 2 --timeout 600
fi
