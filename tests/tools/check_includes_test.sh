#!/usr/bin/env bash
# The include rules (tools/check_includes.sh): the game's own tree holds them,
# a good fixture passes, and a fixture that breaks each rule once fails with
# a line for each break.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
check="$here/../../tools/check_includes.sh"
fail=0

if ! out=$(bash "$check" "$here/../../src/game"); then
  echo "the game's tree breaks the include rules:"
  echo "$out"
  fail=1
fi
if ! out=$(bash "$check" "$here/include_rules/good"); then
  echo "the good fixture was refused:"
  echo "$out"
  fail=1
fi
out=$(bash "$check" "$here/include_rules/bad")
rc=$?
if [ $rc -ne 1 ]; then
  echo "the bad fixture: exit $rc, wanted 1"
  fail=1
fi
for want in \
  "folders include each other in a cycle: high low" \
  "high/window.cpp: includes the library header <SDL2/SDL.h>" \
  "high/window.cpp: includes \"nlohmann/json.hpp\""; do
  if ! grep -qF "$want" <<<"$out"; then
    echo "the bad fixture's report lacks: $want"
    fail=1
  fi
done
if grep -q "<vector>" <<<"$out"; then
  echo "a standard header was refused"
  fail=1
fi
[ $fail -eq 0 ] && echo "include rules: ok"
exit $fail
