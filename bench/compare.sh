#!/usr/bin/env bash
# Runs chosen benchmarks of two builds side by side: an older commit and
# this checkout (or a newer commit), each built in a folder of its own, runs
# interleaved (old, new, old, new ...) so both see the same machine load.
# Prints a table of the best CPU time of each, and writes the raw figures
# beside it.
#
#   bench/compare.sh [old-commit] [new-commit] [rounds]
#
# JOBS (default 3) sets the build's parallel jobs, FILTER the benchmarks
# (a regular expression over their names), OUT the work folder (default
# /tmp/zirna-compare-$USER). The commit defaults to f78e501, the last one
# before the engine's one-way rework.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
old="${1:-f78e501}"
new="${2:-}"  # empty: this checkout as it is
rounds="${3:-3}"
jobs="${JOBS:-3}"
out="${OUT:-/tmp/zirna-compare-${USER:-me}}"
filter="${FILTER:-^BM_(FrameDispatch|FrameIdleComponents|DirectVirtualCall|MessageByName|OperationByName|DelayedCalls|ResumeSequences|ResumeTimedSequences|PhysicsRaycastScan3|PhysicsRaycastLong20|NavChaseFrame|EnemyChaseFrame|EnemySpawnFirstFrame)(/|$)}"

mkdir -p "$out"
# A tree as it was at a commit (no checkout: nothing in this repository changes).
tree() {  # commit -> folder
  local sha dir
  sha="$(git -C "$here" rev-parse --short "$1")"
  dir="$out/src-$sha"
  if [ ! -f "$dir/CMakeLists.txt" ]; then
    rm -rf "$dir"
    mkdir -p "$dir"
    git -C "$here" archive "$1" | tar -x -C "$dir"
  fi
  echo "$dir"
}
oldsha="$(git -C "$here" rev-parse --short "$old")"
oldsrc="$(tree "$old")"
if [ -n "$new" ]; then
  newsha="$(git -C "$here" rev-parse --short "$new")"
  newsrc="$(tree "$new")"
else
  newsha="$(git -C "$here" rev-parse --short HEAD)$(git -C "$here" diff --quiet HEAD -- src bench || echo '+')"
  newsrc="$here"
fi

build() {  # source-dir build-dir
  cmake -S "$1" -B "$2" -G Ninja -DZIRNA_BENCH=ON -DZIRNA_SANITIZE=OFF >/dev/null
  cmake --build "$2" --target zirna_bench -j "$jobs"
}
build "$oldsrc" "$out/build-old"
build "$newsrc" "$out/build-new"

list() { "$1/bench/zirna_bench" --benchmark_list_tests --benchmark_filter="$filter"; }
# Only the benchmarks both builds have are compared.
names="$(comm -12 <(list "$out/build-old" | sort -u) <(list "$out/build-new" | sort -u))"

raw="$out/raw.csv"
echo "build,round,name,cpu_ns" >"$raw"
run() {  # label build-dir name round
  "$2/bench/zirna_bench" --benchmark_filter="^$(printf '%s' "$3" | sed 's/[][().*+?^$|\\]/\\&/g')\$" \
    --benchmark_format=csv 2>/dev/null |
    awk -F, -v b="$1" -v r="$4" '$1 ~ /^"BM_/ && $2 != "" {
      n = $1; gsub(/"/, "", n); u = $5; gsub(/"/, "", u)
      f = (u == "ms") ? 1e6 : (u == "us") ? 1e3 : (u == "s") ? 1e9 : 1
      printf "%s,%s,%s,%.1f\n", b, r, n, $4 * f }' >>"$raw"
}
for name in $names; do
  for r in $(seq 1 "$rounds"); do
    run old "$out/build-old" "$name" "$r"
    run new "$out/build-new" "$name" "$r"
  done
done

# Best of the rounds for each, as a table.
awk -F, -v o="$oldsha" -v n="$newsha" -v rounds="$rounds" 'NR > 1 {
    k = $3; v = $4 + 0
    if (!(k in seen)) { seen[k] = 1; order[++count] = k }
    if (!((k, $1) in best) || v < best[k, $1]) best[k, $1] = v }
  function fmt(ns) {
    if (ns >= 1e6) return sprintf("%.2f ms", ns / 1e6)
    if (ns >= 1e3) return sprintf("%.2f us", ns / 1e3)
    return sprintf("%.1f ns", ns) }
  END {
    printf "best CPU time of %d interleaved rounds; old %s, new %s\n\n", rounds, o, n
    print "| benchmark | old | new | new/old |"
    print "| --- | --- | --- | --- |"
    for (i = 1; i <= count; i++) {
      k = order[i]; a = best[k, "old"]; b = best[k, "new"]
      printf "| %s | %s | %s | %.2f |\n", k, fmt(a), fmt(b), (a > 0 ? b / a : 0) } }' "$raw" | tee "$out/table.md"
echo "raw figures: $raw"
