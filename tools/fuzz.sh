#!/usr/bin/env bash
# Fuzzes one target for a while:   bash tools/fuzz.sh TARGET SECONDS
# TARGET is one of: template scene material anim script prefs.
#
# Builds build-fuzz/ (clang-14, libFuzzer, AddressSanitizer and UBSan), then
# fuzzes from the committed seeds (fuzz/corpus/TARGET) into a working corpus
# under build-fuzz/corpus/TARGET. A crash, a hang or a runaway allocation is
# kept as fuzz/regressions/TARGET/<kind>-<sha1>, which the normal build then
# replays as a test (commit it with the fix). Exit status: libFuzzer's, so
# non-zero on a finding.
set -euo pipefail
cd "$(dirname "$0")/.."

targets="template scene material anim script prefs"
target="${1:-}"
seconds="${2:-}"
if [[ -z "$target" || " $targets " != *" $target "* ]]; then
  echo "usage: tools/fuzz.sh TARGET SECONDS (TARGET: $targets)" >&2
  exit 2
fi
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || (( seconds < 1 || seconds > 86400 )); then
  echo "tools/fuzz.sh: SECONDS must be a whole number from 1 to 86400, not \"$seconds\"" >&2
  exit 2
fi

bash tools/deps.sh
jobs="${MV_JOBS:-$(nproc 2>/dev/null | awk '{print ($1 > 2) ? 2 : $1}')}"
if [ ! -f build-fuzz/CMakeCache.txt ]; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DMV_FUZZ=ON \
    -DMV_SANITIZE=address,undefined -DMV_BUILD_TESTS=OFF -DMV_BUILD_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1" >/dev/null
fi
cmake --build build-fuzz --target "fuzz_$target" -j "$jobs" >/dev/null

mkdir -p "build-fuzz/corpus/$target" "fuzz/regressions/$target"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# -timeout: one input taking 10 s is a hang; -rss_limit_mb: memory for one input
exec "build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="fuzz/regressions/$target/" \
  "build-fuzz/corpus/$target" "fuzz/corpus/$target"
