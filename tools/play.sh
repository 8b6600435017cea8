#!/usr/bin/env bash
# Builds the game and starts it. Arguments go to the game; with none it plays
# its headless demo (tools/demo_script.txt): two levels, traced to
# build/trace.jsonl, with its profile in build/demo-data.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
if [ $# -eq 0 ]; then
  set -- --headless --seconds 16 --script tools/demo_script.txt \
    --data-dir build/demo-data --trace build/trace.jsonl
fi
exec build/src/app/marrowvale "$@"
