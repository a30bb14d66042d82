#!/usr/bin/env bash
# Installs what is missing, builds, starts the game's services server on a
# free loopback port and plays the game in a window pointed at it; the
# server stops when the game ends.
# Where there is no display: ./scripts/run.sh --headless [--seconds 10 ...]
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh >/dev/null

run_dir=$(mktemp -d "${TMPDIR:-/tmp}/zirna-run.XXXXXX")
services_pid=""
stop_services() {
  if [ -n "$services_pid" ]; then
    kill "$services_pid" 2>/dev/null || true
    wait "$services_pid" 2>/dev/null || true
  fi
  rm -rf "$run_dir"
}
trap stop_services EXIT

# A fresh intake token for this run, known only to the two programs.
ZIRNA_FEEDBACK_TOKEN=$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')
export ZIRNA_FEEDBACK_TOKEN
mkdir -p build/services
./build/zirna-services --port 0 --db build/services/services.db \
  --settings src/services-server/data/settings.json --ads src/services-server/data/ads.json \
  >"$run_dir/services.out" 2>"$run_dir/services.err" &
services_pid=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/^zirna-services: listening on http:\/\/127\.0\.0\.1:\([0-9]*\)$/\1/p' "$run_dir/services.out")
  [ -n "$port" ] && break
  if ! kill -0 "$services_pid" 2>/dev/null; then
    cat "$run_dir/services.err" >&2
    exit 2
  fi
  sleep 0.05
done
if [ -z "$port" ]; then
  echo "run.sh: zirna-services did not start" >&2
  exit 2
fi
base="http://127.0.0.1:$port"
cat >"$run_dir/config.json" <<JSON
{"probeUrl": "$base/", "remoteSettingsUrl": "$base/settings", "adServerUrl": "$base",
 "feedbackUrl": "$base/feedback"}
JSON
# A --config of the caller's comes later and wins.
./build/zirna --config "$run_dir/config.json" "$@"
