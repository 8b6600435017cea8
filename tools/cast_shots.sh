#!/usr/bin/env bash
# Pictures of the levels' small cast in the shipped game, drawn by the game
# itself under SDL's offscreen driver: the caged child cowering as the player
# comes and cheering once freed, the clown ghost gliding in, and the crazy
# doll standing and then fallen.
#   bash tools/cast_shots.sh [OUT_DIR]     default build/cast_shots
# Options: --binary PATH (default build/src/app/marrowvale), --size WxH
# (default 960x540).
# The moments come from a headless bot run's trace (its "scares" block), the
# run then replayed windowed from the same profile at the same frame rate.
set -euo pipefail
cd "$(dirname "$0")/.."

binary=build/src/app/marrowvale
size=960x540
out=build/cast_shots
while [ $# -gt 0 ]; do
  case "$1" in
    --binary) binary="$2"; shift 2 ;;
    --size) size="$2"; shift 2 ;;
    -h|--help) sed -n 2,10p "$0"; exit 0 ;;
    *) out="$1"; shift ;;
  esac
done
. tools/shots_lib.sh
shots_begin

# "LEVEL NAME SECONDS": when a counter of the scares block first moves, plus a delay
moments() { # INDEX
  shots_profile "$work/trace$1.data" "$1"
  "$binary" --headless --autoplay --fps 60 --data-dir "$work/trace$1.data" \
    --trace "$work/bot$1.jsonl" --seconds 30 >/dev/null 2>&1 || true
  python3 - "$work/bot$1.jsonl" "$1" <<'EOF'
import json, sys
wanted = {"children_freed": [("child_cower", -1.4), ("child_cheer", 0.25)],
          "ghosts_seen": [("ghost", 0.45)],
          "dolls_collapsed": [("doll_standing", -0.6), ("doll_fallen", 1.3)]}
seen = set()
for line in open(sys.argv[1]):
    j = json.loads(line)
    for key, shots in wanted.items():
        if key not in seen and j.get("scares", {}).get(key, 0) > 0:
            seen.add(key)
            for name, delay in shots:
                print(sys.argv[2], name, round(j["real_time"] + delay, 3))
EOF
}

shoot() { # INDEX NAME SECONDS
  shots_profile "$work/$2_$1.data" "$1"
  "$binary" --autoplay --fps 60 --size "$size" --data-dir "$work/$2_$1.data" \
    --screenshot-at "$3" "$out/$2_level$1.png" --seconds "$(python3 -c "print($3 + 0.05)")" \
    >"$work/$2_$1.out" 2>&1 || { cat "$work/$2_$1.out"; return 1; }
}

# Level_03 holds the child, the ghost and a doll; Level_00 the other doll
mapfile -t all < <(moments 3; moments 0 | grep doll)
for m in "${all[@]}"; do
  shoot $m &
done
wait
ls "$out"
