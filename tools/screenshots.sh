#!/usr/bin/env bash
# Renders every panel the game opens (start, HUD, kill notice, level complete
# with the payout and the boost dial, level failed, and the side panels:
# options, shop, chest room, daily bonus, rate us, no internet, the quit
# question) in all seven languages at 1280x720 and 720x1280 into
# build/screenshots/, with no display (SDL's
# offscreen driver on Mesa). With --docs it also copies the chosen few into
# docs/screenshots/: English at both sizes (kill notice, level complete,
# level failed, options), the start panel upright (start_controls), and one
# sheet of the level-complete panel in the six other languages.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -d build ] || bash tools/build.sh
cmake --build build -j "$(nproc 2>/dev/null | awk '{print ($1 > 2) ? 2 : $1}')" --target panel_screenshots >/dev/null
out=build/screenshots
rm -rf "$out"
SDL_VIDEODRIVER=offscreen build/tests/app/panel_screenshots "$out" 1280x720 720x1280
if [ "${1:-}" = "--docs" ]; then
  mkdir -p docs/screenshots
  for size in 1280x720 720x1280; do
    for panel in kill complete failed options; do
      cp "$out/en_${panel}_${size}.png" docs/screenshots/
    done
  done
  # the start panel with its play button and joystick, upright as on a phone
  cp "$out/en_start_720x1280.png" docs/screenshots/start_controls_720x1280.png
  cp "$out/languages_complete_720x1280.png" docs/screenshots/
  echo "docs/screenshots: $(ls docs/screenshots | wc -l) files"
fi
