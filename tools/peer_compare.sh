#!/usr/bin/env bash
# Runs our peer_stress bench, the same workload on Bullet and Detour alone
# (peer_raw) and the Godot 3 stress peer (../shared/peers/godot-stress) in
# turn, five times each, and prints each one's median ms_per_frame, ours over
# Godot's and ours over the libraries alone. The machine is shared and noisy:
# only ratios measured in one sitting mean anything.
#   bash tools/peer_compare.sh [--runs N] [--bodies N] [--agents M] [--frames F]
#                              [--avoidance TYPE] [--let-boxes-sleep] [--build DIR]
# --avoidance and --let-boxes-sleep go to our bench only (bench/peer_stress.cpp:
# as the peer's, our boxes never sleep and our agents do not steer round each
# other). --build names the build folder (default build/; the figures in the
# notes come from a Release build, cmake -DCMAKE_BUILD_TYPE=Release).
# MV_PEER_DIR names the peer's folder when it is not ../shared/peers/godot-stress.
# Godot is not one of the project's packages; without godot3-server on the
# PATH the script measures our side alone and says so.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=5 bodies=200 agents=50 frames=600 build=build
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --bodies) bodies="$2"; shift 2 ;;
    --agents) agents="$2"; shift 2 ;;
    --frames) frames="$2"; shift 2 ;;
    --avoidance) extra+=("--avoidance=$2"); shift 2 ;;
    --let-boxes-sleep) extra+=("--let-boxes-sleep"); shift ;;
    --build) build="$2"; shift 2 ;;
    -h|--help) sed -n 2,14p "$0"; exit 0 ;;
    *) echo "peer_compare: unknown option $1" >&2; exit 2 ;;
  esac
done
bench=$build/bench/peer_stress
raw=$build/bench/peer_raw
if [ ! -x "$bench" ] || [ ! -x "$raw" ]; then
  if [ "$build" = build ]; then bash tools/build.sh; else cmake --build "$build" --target peer_stress peer_raw; fi
fi
peer=${MV_PEER_DIR:-../shared/peers/godot-stress} # the Godot project, beside the repository
godot=$(command -v godot3-server || true)
if [ -z "$godot" ]; then
  echo "peer_compare: godot3-server is not installed; measuring our side only"
elif [ ! -f "$peer/project.godot" ] && [ ! -f "$peer/main.tscn" ]; then
  echo "peer_compare: no Godot peer at $peer (set MV_PEER_DIR); measuring our side only"
  godot=""
fi
ms_per_frame() { awk '/^frames/ {for (i = 1; i < NF; i++) if ($i == "ms_per_frame") print $(i + 1)}'; }
ours=() alone=() theirs=()
for _ in $(seq "$runs"); do
  ours+=("$("$bench" --bodies="$bodies" --agents="$agents" --frames="$frames" ${extra[@]+"${extra[@]}"} | ms_per_frame)")
  alone+=("$("$raw" --bodies="$bodies" --agents="$agents" --frames="$frames" | ms_per_frame)")
  if [ -n "$godot" ]; then
    theirs+=("$("$godot" --path "$peer" --fixed-fps 60 -- --bodies="$bodies" --agents="$agents" \
      --frames="$frames" 2>&1 | ms_per_frame)")
  fi
done
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
m_ours=$(median "${ours[@]}")
m_alone=$(median "${alone[@]}")
echo "ours:  ms_per_frame ${ours[*]}  median $m_ours"
echo "alone: ms_per_frame ${alone[*]}  median $m_alone (Bullet and Detour, no engine)"
awk -v a="$m_ours" -v b="$m_alone" 'BEGIN {printf "ours over the libraries alone: %+.1f %%\n", (a / b - 1) * 100}'
if [ ${#theirs[@]} -gt 0 ]; then
  m_theirs=$(median "${theirs[@]}")
  echo "godot: ms_per_frame ${theirs[*]}  median $m_theirs"
  awk -v a="$m_ours" -v b="$m_theirs" 'BEGIN {printf "ratio (ours / godot): %.2f\n", a / b}'
fi
