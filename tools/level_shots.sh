#!/usr/bin/env bash
# Pictures of the game drawn by the game itself (SDL's offscreen driver, no
# screen needed): each shipped level a few seconds into play, as PNGs.
#   bash tools/level_shots.sh [OUT_DIR]     default docs/screenshots
# Options: --binary PATH (default build/src/app/marrowvale), --size WxH
# (default 960x540), --at SECONDS into play (default 3.5).
set -euo pipefail
cd "$(dirname "$0")/.."

binary=build/src/app/marrowvale
size=960x540
at=3.5
out=docs/screenshots
while [ $# -gt 0 ]; do
  case "$1" in
    --binary) binary="$2"; shift 2 ;;
    --size) size="$2"; shift 2 ;;
    --at) at="$2"; shift 2 ;;
    -h|--help) sed -n 2,7p "$0"; exit 0 ;;
    *) out="$1"; shift ;;
  esac
done
[ -x "$binary" ] || bash tools/build.sh
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen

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

for i in "${!levels[@]}"; do
  name=$(basename "${levels[$i]}" .json)
  data="$work/data_$i"
  # a profile that has started once, then pointed at the level
  "$binary" --headless --frames 2 --data-dir "$data" >/dev/null 2>&1
  "$binary" prefs set --data-dir "$data" Ad_i_NextLevel int "$i" >/dev/null
  # the first start's consent questions, answered (no to both)
  for key in Marrowvale_2_AdsConsent Marrowvale_2_AnalyticsConsent; do
    "$binary" prefs set --force --data-dir "$data" "$key" int 0 >/dev/null
  done
  script="$work/$i.txt"
  shot_at=$(python3 -c "print(2.0 + $at)")
  {
    echo "2.0 click GameBar/TapToPlay/Tap"
    echo "$shot_at screenshot $out/$name.png"
  } >"$script"
  "$binary" --data-dir "$data" --size "$size" --script "$script" \
    --seconds "$(python3 -c "print($shot_at + 0.1)")" 2>/dev/null | grep "screenshot" || {
    echo "level_shots: $name: no screenshot" >&2
    exit 1
  }
done
