#!/usr/bin/env bash
# Builds the game and starts it. Arguments go to the game; with none it plays
# its headless demo: ten seconds of game, traced to build/trace.jsonl.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
if [ $# -eq 0 ]; then
  set -- --headless --seconds 10 --trace build/trace.jsonl
fi
exec build/src/app/marrowvale "$@"
