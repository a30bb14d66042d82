#!/usr/bin/env bash
# Fuzzes the sound readers (WAV, Ogg Vorbis) with clang's libFuzzer under
# AddressSanitizer and UBSan, starting from the seeded corpus:
#   ./scripts/fuzz.sh [SECONDS]      (default 60)
# New inputs go to build-fuzz/corpus; a crash leaves its input in build-fuzz/.
# The unit tests run the same target over the seeds on every test run.
set -euo pipefail
cd "$(dirname "$0")/.."
secs="${1:-60}"
out=build-fuzz
mkdir -p "$out/corpus"
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -Isrc \
  tests/fuzz/AudioFuzzTarget.cpp src/platform/audio/WavDecoder.cpp src/platform/audio/VorbisDecoder.cpp \
  $(pkg-config --cflags --libs vorbisfile) -o "$out/fuzz_audio"
cp -n tests/fixtures/sounds/*.wav tests/fixtures/sounds/*.ogg tests/fuzz/corpus/* "$out/corpus/" 2>/dev/null || true
cd "$out"
./fuzz_audio -max_total_time="$secs" -max_len=65536 -rss_limit_mb=2048 corpus
