#!/usr/bin/env bash
# Formats every C++ source and header git knows of (never CMake or JSON files).
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -co --exclude-standard -- '*.cpp' '*.h' | xargs -r clang-format -i
