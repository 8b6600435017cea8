#!/usr/bin/env bash
# Pictures of the game drawn by the game itself (SDL's offscreen driver, no
# screen needed), as PNGs: each shipped level a few seconds into play
# (NAME_play.png), its level-complete panel with the payout under way, the
# bot having played it (NAME_complete.png), and its level-failed panel,
# nobody having thrown a stake (NAME_failed.png), and the bot's first stake
# in a monster with the next one in flight (NAME_fight.png, where there is one).
#   bash tools/level_shots.sh [OUT_DIR]     default build/level_shots
# Options: --binary PATH (default build/src/app/marrowvale), --size WxH
# (default 960x540), --at SECONDS into play (default 3.5), --no-results
# (only the pictures in play), --docs (also copy the chosen few into
# docs/screenshots/).
set -euo pipefail
cd "$(dirname "$0")/.."

binary=build/src/app/marrowvale
size=960x540
at=3.5
out=build/level_shots
results=1
docs=0
# the pictures docs/screenshots/ keeps
chosen=(level_01_fight.png level_03_play.png)
while [ $# -gt 0 ]; do
  case "$1" in
    --no-results) results=0; shift ;;
    --docs) docs=1; shift ;;
    --binary) binary="$2"; shift 2 ;;
    --size) size="$2"; shift 2 ;;
    --at) at="$2"; shift 2 ;;
    -h|--help) sed -n 2,12p "$0"; exit 0 ;;
    *) out="$1"; shift ;;
  esac
done
. tools/shots_lib.sh
shots_begin

# The catalogue, in the order the game numbers its levels.
mapfile -t levels < <(python3 -c '
import json
scene = json.load(open("content/scenes/level.json"))
def find(o):
    for c in o.get("components", []):
        if c.get("type") == "PlayGroundHandler":
            return c["fields"]["m_PlayGroundList"]
    for k in o.get("children", []):
        r = find(k)
        if r: return r
for o in scene["objects"]:
    r = find(o)
    if r:
        print("\n".join(r)); break
')

# The run time of the first frame of trace $1 where $2 holds (a result
# panel's name: it is open; "stake": a stake is in a live monster), plus $3
# seconds; nothing when it never does.
moment() {
  python3 - "$1" "$2" "$3" <<'PY'
import json, sys
trace, what, later = sys.argv[1], sys.argv[2], float(sys.argv[3])
for line in open(trace):
    j = json.loads(line)
    if "time" not in j:
        continue
    if what == "stake":
        hit = any(s.get("live_pins", 0) > 0 for s in j.get("Stake", {}).get("stakes", []))
    else:
        hit = j.get("GameBarManager", {}).get("m_LastOpenPanel") == what
    if hit:
        print(round(j["time"] + later, 4))
        break
PY
}

# A moment of level $1 into file $2 ($3 as moment() takes it, $4 seconds
# after it): played headless first with the given way of playing (the rest
# of the arguments) to find when, then again the same way with a window and
# a screenshot then (the offscreen driver steps exactly as the headless loop
# does).
result_shot() {
  local i="$1" file="$2" panel="$3" later="$4"
  shift 4
  shots_profile "$work/result_$i" "$i"
  rm -rf "$work/result_${i}_shot"
  cp -r "$work/result_$i" "$work/result_${i}_shot"
  "$binary" --headless --data-dir "$work/result_$i" --size "$size" --seconds 120 \
    --trace "$work/result_$i.jsonl" "$@" >/dev/null 2>&1 || true
  local t
  t=$(moment "$work/result_$i.jsonl" "$panel" "$later")
  if [ -z "$t" ]; then
    echo "level_shots: $file: $panel never opened" >&2
    return 1
  fi
  "$binary" --data-dir "$work/result_${i}_shot" --size "$size" --screenshot-at "$t" "$out/$file" \
    --seconds "$(python3 -c "print($t + 0.1)")" "$@" 2>/dev/null | grep "screenshot" || {
    echo "level_shots: $file: no screenshot" >&2
    return 1
  }
}

for i in "${!levels[@]}"; do
  name=$(basename "${levels[$i]}" .json)
  data="$work/data_$i"
  shots_profile "$data" "$i"
  script="$work/$i.txt"
  shot_at=$(python3 -c "print(2.0 + $at)")
  {
    echo "2.0 click GameBar/TapToPlay/Tap"
    echo "$shot_at screenshot $out/${name}_play.png"
  } >"$script"
  "$binary" --data-dir "$data" --size "$size" --script "$script" \
    --seconds "$(python3 -c "print($shot_at + 0.1)")" 2>/dev/null | grep "screenshot" || {
    echo "level_shots: $name: no screenshot" >&2
    exit 1
  }
  if [ "$results" = 1 ]; then
    # lost: the level started, and not one stake thrown
    echo "2.0 click GameBar/TapToPlay/Tap" >"$work/tap.txt"
    result_shot "$i" "${name}_failed.png" LevelFail 1.2 --script "$work/tap.txt"
    # won: the bot plays it; and its first stake in a monster, a moment later
    result_shot "$i" "${name}_complete.png" LevelComplite 1.2 --autoplay --seed 1
    result_shot "$i" "${name}_fight.png" stake 0.27 --autoplay --seed 1 || true
  fi
done
if [ "$docs" = 1 ]; then
  mkdir -p docs/screenshots
  for file in "${chosen[@]}"; do
    cp "$out/$file" docs/screenshots/
  done
  echo "docs/screenshots: ${chosen[*]}"
fi
