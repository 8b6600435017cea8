#!/usr/bin/env bash
# Configures and builds into build/ (warnings are errors here).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build -DMV_WERROR=ON >/dev/null
cmake --build build -j "$(nproc 2>/dev/null | awk '{print ($1 > 2) ? 2 : $1}')"
