#!/usr/bin/env bash
# Records the reference runs of the game, so a refactoring can be checked byte
# for byte against the code it started from:
#   bash tools/trace_record.sh OUT_DIR               record into OUT_DIR
#   bash tools/trace_record.sh --compare REF_DIR     record afresh and diff with REF_DIR
# Options: --binary PATH (default build/src/app/marrowvale), --content DIR
# (default content/).
#
# Each run leaves its trace (run.trace.jsonl), its exit code and output
# (run.out) and the saved profile's keys (run.prefs). The runs: the bot from a
# new profile at a few seeds and frame rates, and scripted runs over the
# shipped levels and over test levels that a cheat wins or loses by itself
# (as the level-run tests play them).
set -uo pipefail
cd "$(dirname "$0")/.."

binary=build/src/app/marrowvale
content=content
compare=""
out=""
while [ $# -gt 0 ]; do
  case "$1" in
    --compare) compare="$2"; shift 2 ;;
    --binary) binary="$2"; shift 2 ;;
    --content) content="$2"; shift 2 ;;
    -h|--help) sed -n 2,13p "$0"; exit 0 ;;
    *) out="$1"; shift ;;
  esac
done
if [ -n "$compare" ]; then
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi
if [ -z "$out" ]; then
  echo "usage: $0 OUT_DIR | --compare REF_DIR" >&2
  exit 2
fi
if [ ! -x "$binary" ]; then
  echo "trace_record: no game at $binary (build first)" >&2
  exit 2
fi
binary=$(realpath "$binary")
mkdir -p "$out"
out=$(realpath "$out")
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "$compare" ] && rm -rf "$out"' EXIT

# run NAME CONTENT_DIR ARGS...: one headless run from a new profile
run() {
  local name=$1 dir=$2
  shift 2
  rm -rf "$work/$name.data"
  "$binary" --headless --content "$dir" --data-dir "$work/$name.data" \
    --trace "$out/$name.trace.jsonl" "$@" >"$out/$name.out" 2>&1
  echo "exit $?" >>"$out/$name.out"
  # where this recording lives is not part of what is compared
  sed -i -e "s|$out/||g" -e "s|$work/||g" "$out/$name.out"
  "$binary" prefs dump --data-dir "$work/$name.data" >"$out/$name.prefs" 2>&1
}

# test levels that end by themselves, as the level-run tests write them
cheat_content() {
  local dir=$1 fields=$2
  rm -rf "$dir"
  cp -r "$content" "$dir"
  for level in level_00 level_01 level_02; do
    printf '{"name": "%s", "components": [{"type": "PlayGround"}, {"type": "Dev_LevelCheat", "fields": %s}]}\n' \
      "$level" "$fields" >"$dir/templates/levels/$level.json"
  done
}

printf '0.5 click Consent/Card/Continue\n1.5 click GameBar/TapToPlay/Tap\n8.0 click GameBar/LevelComplite/NextLevel\n9.0 click GameBar/TapToPlay/Tap\n' >"$work/win.txt"
printf '0.5 click Consent/Card/Continue\n1.5 click GameBar/TapToPlay/Tap\n2.5 click GameBar/GameScreen/Info/Restart\n3.5 click GameBar/TapToPlay/Tap\n9.0 click GameBar/LevelFail/NextLevel\n' >"$work/lose.txt"
# the shipped first level: start, aim and throw at the screen's middle a few times
printf '0.5 click Consent/Card/Continue\n1.5 click GameBar/TapToPlay/Tap\n' >"$work/play.txt"
for t in 6 9 12 15 18 21 24; do
  printf '%s press 640 330\n%s.1 move 650 320\n%s.2 release\n' "$t" "$t" "$t" >>"$work/play.txt"
done
cheat_content "$work/cheat_win" '{"f_WinAfter": 2.0, "i_EarnCoinOnWin": 30}'
cheat_content "$work/cheat_lose" '{"f_LoseAfter": 2.0}'

run autoplay_s1_fps60 "$content" --autoplay --seed 1 --fps 60 &
run autoplay_s7_fps60 "$content" --autoplay --seed 7 --fps 60 &
run autoplay_s42_fps60 "$content" --autoplay --seed 42 --fps 60 &
run autoplay_s1_fps30 "$content" --autoplay --seed 1 --fps 30 &
run autoplay_s3_fps144 "$content" --autoplay --seed 3 --fps 144 &
run script_play "$content" --script "$work/play.txt" --seconds 30 &
run script_cheat_win "$work/cheat_win" --script "$work/win.txt" --seconds 14 &
run script_cheat_lose "$work/cheat_lose" --script "$work/lose.txt" --seconds 9.5 &
wait

# every run is meant to end cleanly: one that stops on an error (a script
# clicking what is not there) records nothing worth comparing against
failed=0
for f in "$out"/*.out; do
  if [ "$(tail -1 "$f")" != "exit 0" ]; then
    echo "trace_record: $(basename "$f" .out) did not end cleanly: $(tail -2 "$f" | head -1)" >&2
    failed=1
  fi
done

if [ -z "$compare" ]; then
  for f in "$out"/*.out; do
    echo "$(basename "$f" .out): $(tail -1 "$f"), $(wc -l <"${f%.out}.trace.jsonl") trace lines"
  done
  exit $failed
fi
status=0
for ref in "$compare"/*; do
  name=$(basename "$ref")
  if ! cmp -s "$ref" "$out/$name"; then
    echo "DIFFERS: $name"
    diff <(head -c 200000 "$ref") <(head -c 200000 "$out/$name") | head -6
    status=1
  fi
done
[ $status -eq 0 ] && echo "trace_record: every run matches $compare"
exit $status
