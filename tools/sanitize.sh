#!/usr/bin/env bash
# Builds every test with AddressSanitizer (and UndefinedBehaviorSanitizer)
# into build-asan/ and runs them: a use after free, an overflow or undefined
# behaviour fails the run. Slower than tools/test.sh; run it before landing
# changes to object lifetimes. Leak checking is off: Mesa's llvmpipe and SDL
# leave allocations behind at exit in modules they have unloaded, which
# LeakSanitizer cannot tell from ours. The build type is the normal build's
# (asserts as in tools/test.sh), with debug information.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
cmake -S . -B build-asan -DMV_WERROR=ON -DMV_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-asan -j "$(nproc 2>/dev/null | awk '{print ($1 > 4) ? 4 : $1}')"
ASAN_OPTIONS=detect_leaks=0 ctest --test-dir build-asan --output-on-failure -j 4
