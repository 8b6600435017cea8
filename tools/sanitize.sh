#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# (float-cast-overflow too) into build-sanitize/, runs the whole test suite
# under them, then the soak test: the bot plays the whole catalogue twenty
# times in one process with flat memory. A use after free, an overflow, a
# leak or undefined behaviour fails the run. Slower than tools/test.sh; run it
# before landing changes to object lifetimes (CI runs it every time).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
jobs="${MV_JOBS:-$(nproc 2>/dev/null | awk '{print ($1 > 2) ? 2 : $1}')}"
# -O1 keeps the reports' stacks honest; -g1 gives them lines at a tenth of the
# size; NDEBUG as in the normal build
cmake -S . -B build-sanitize -DMV_SANITIZE=address,undefined -DMV_WERROR=OFF \
  -DMV_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" >/dev/null
cmake --build build-sanitize -j "$jobs"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# Tests that draw through Mesa (llvmpipe): its JIT code has no frame
# pointers, so LeakSanitizer cannot tell its one-time allocations from ours
# and reports them at exit. They run with every check but the leak check.
mesa_tests="RenderImageTest|UiGlTest|QuitSignalTest|WindowInputTest"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -LE soak -E "$mesa_tests"
ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -R "$mesa_tests"
ctest --test-dir build-sanitize --output-on-failure -L soak
