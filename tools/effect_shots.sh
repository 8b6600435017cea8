#!/usr/bin/env bash
# Pictures of the particle effects in the shipped game, drawn by the game
# itself under SDL's offscreen driver: blood on a stake hit, splinters and
# dust of a broken crate, sparks of a ricochet, the victory burst.
#   bash tools/effect_shots.sh [OUT_DIR]     default build/effect_shots
# Options: --binary PATH (default build/src/app/marrowvale), --size WxH
# (default 960x540).
# The bot's moments come from a headless run's trace (its first stake hit,
# its first ricochet, its first win), replayed windowed at the same seed and
# frame rate; the crate is broken by a scripted throw in the first level.
set -euo pipefail
cd "$(dirname "$0")/.."

binary=build/src/app/marrowvale
size=960x540
out=build/effect_shots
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

"$binary" --headless --autoplay --seed 1 --fps 60 --data-dir "$work/trace.data" \
  --trace "$work/bot.jsonl" >/dev/null 2>&1
# "NAME SECONDS": the first frame whose sounds hold the clip, plus a delay
mapfile -t moments < <(python3 - "$work/bot.jsonl" <<'EOF'
import json, sys
wanted = {"hit": ("body_hit", 0.12), "ricochet": ("ricochet", 0.08), "victory": ("win_01", 2.2)}
seen = {}
for line in open(sys.argv[1]):
    j = json.loads(line)
    for r in j.get("sound", {}).get("requests", []):
        for name, (clip, delay) in wanted.items():
            if name not in seen and r["clip"].startswith(clip):
                seen[name] = j["real_time"] + delay
for name, t in seen.items():
    print(name, round(t, 3))
EOF
)

shoot() { # NAME SECONDS: the bot's run, one picture at that moment
  rm -rf "$work/$1.data"
  "$binary" --autoplay --seed 1 --fps 60 --size "$size" --data-dir "$work/$1.data" \
    --screenshot-at "$2" "$out/$1.png" --seconds "$(python3 -c "print($2 + 0.05)")" \
    >"$work/$1.out" 2>&1 || { cat "$work/$1.out"; return 1; }
}
for m in "${moments[@]}"; do
  shoot $m &
done

# a crate of the hall (catalogue level 0, opened as tools/level_shots.sh
# opens it): aim at it, throw, two pictures
shots_profile "$work/crate.data" 0
cat >"$work/crate.txt" <<EOF
2.0 click GameBar/TapToPlay/Tap
5.4 press-at Crate_2
5.5 release
6.05 screenshot $out/crate_break.png
6.6 screenshot $out/crate_dust.png
EOF
"$binary" --script "$work/crate.txt" --size "$size" --data-dir "$work/crate.data" \
  --seconds 6.7 >"$work/crate.out" 2>&1 || cat "$work/crate.out"
grep "screenshot\|press-at" "$work/crate.out" || true
wait
ls "$out"
