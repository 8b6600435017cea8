#!/usr/bin/env bash
# Makes every sound of the game into content/sounds/ (deterministic from the
# seed): bash tools/soundgen.sh [SEED]. The outputs are committed; run it
# only when a recipe in tools/soundgen/ changes.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target soundgen >/dev/null
mkdir -p content/sounds
build/tools/soundgen/soundgen content/sounds --seed "${1:-1}"
