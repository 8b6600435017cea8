#!/usr/bin/env bash
# Runs our peer_stress bench and the Godot 3 stress peer (../shared/peers/
# godot-stress) in turn, five times each, and prints each side's median
# ms_per_frame and their ratio (ours / Godot's). The machine is shared and
# noisy: only a ratio measured in one sitting means anything.
#   bash tools/peer_compare.sh [--runs N] [--bodies N] [--agents M] [--frames F]
#                              [--avoidance TYPE] [--let-boxes-sleep]
# --avoidance and --let-boxes-sleep go to our bench only (bench/peer_stress.cpp:
# by default our boxes never sleep, as the peer's, and our agents steer at
# LowQualityObstacleAvoidance; the peer's agents do not steer at all).
# MV_PEER_DIR names the peer's folder when it is not ../shared/peers/godot-stress.
# Godot is not one of the project's packages; without godot3-server on the
# PATH the script measures our side alone and says so.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=5 bodies=200 agents=50 frames=600
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --bodies) bodies="$2"; shift 2 ;;
    --agents) agents="$2"; shift 2 ;;
    --frames) frames="$2"; shift 2 ;;
    --avoidance) extra+=("--avoidance=$2"); shift 2 ;;
    --let-boxes-sleep) extra+=("--let-boxes-sleep"); shift ;;
    -h|--help) sed -n 2,12p "$0"; exit 0 ;;
    *) echo "peer_compare: unknown option $1" >&2; exit 2 ;;
  esac
done
bench=build/bench/peer_stress
[ -x "$bench" ] || bash tools/build.sh
peer=${MV_PEER_DIR:-../shared/peers/godot-stress} # the Godot project, beside the repository
godot=$(command -v godot3-server || true)
if [ -z "$godot" ]; then
  echo "peer_compare: godot3-server is not installed; measuring our side only"
elif [ ! -f "$peer/project.godot" ] && [ ! -f "$peer/main.tscn" ]; then
  echo "peer_compare: no Godot peer at $peer (set MV_PEER_DIR); measuring our side only"
  godot=""
fi
ours=() theirs=()
for _ in $(seq "$runs"); do
  ours+=("$("$bench" --bodies="$bodies" --agents="$agents" --frames="$frames" ${extra[@]+"${extra[@]}"} |
    awk '/^frames/ {for (i = 1; i < NF; i++) if ($i == "ms_per_frame") print $(i + 1)}')")
  if [ -n "$godot" ]; then
    theirs+=("$("$godot" --path "$peer" --fixed-fps 60 -- --bodies="$bodies" --agents="$agents" \
      --frames="$frames" 2>&1 |
      awk '/^frames/ {for (i = 1; i < NF; i++) if ($i == "ms_per_frame") print $(i + 1)}')")
  fi
done
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
m_ours=$(median "${ours[@]}")
echo "ours:  ms_per_frame ${ours[*]}  median $m_ours"
if [ ${#theirs[@]} -gt 0 ]; then
  m_theirs=$(median "${theirs[@]}")
  echo "godot: ms_per_frame ${theirs[*]}  median $m_theirs"
  awk -v a="$m_ours" -v b="$m_theirs" 'BEGIN {printf "ratio (ours / godot): %.2f\n", a / b}'
fi
