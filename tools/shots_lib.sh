# What the picture scripts (level_shots.sh, cast_shots.sh, effect_shots.sh)
# share; sourced by them, not run. They set $binary and $out first.

# Builds the game if $binary is missing, makes $out (and makes it absolute),
# a scratch folder $work removed on exit, and has the game draw offscreen.
shots_begin() {
  [ -x "$binary" ] || bash tools/build.sh
  mkdir -p "$out"
  out=$(realpath "$out")
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  export SDL_VIDEODRIVER=offscreen
}

# shots_profile DIR INDEX: a fresh profile in DIR that has started once, is
# pointed at catalogue level INDEX and has the first start's consent
# questions answered (no to both), so a run opens straight into that level.
shots_profile() {
  rm -rf "$1"
  "$binary" --headless --frames 2 --data-dir "$1" >/dev/null 2>&1
  "$binary" prefs set --data-dir "$1" Ad_i_NextLevel int "$2" >/dev/null
  for key in Marrowvale_2_AdsConsent Marrowvale_2_AnalyticsConsent; do
    "$binary" prefs set --force --data-dir "$1" "$key" int 0 >/dev/null
  done
}
