#!/usr/bin/env bash
# Builds the game and starts it. Arguments go to the game. With none it opens
# the game's window where there is a display (X11 or Wayland); where there is
# none it plays its headless demo: the autoplay bot plays every level from a
# new profile (kept in build/demo-data), traced to build/trace.jsonl.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  rm -rf build/demo-data
  set -- --headless --autoplay --data-dir build/demo-data --trace build/trace.jsonl
fi
exec build/src/app/marrowvale "$@"
