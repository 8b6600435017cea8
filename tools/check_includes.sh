#!/usr/bin/env bash
# The game's include rules, checked over a source tree (default src/game):
#   - game code includes only the standard library, platform/ headers and
#     game/ headers: never a library header (SDL, Bullet, nlohmann-json ...);
#   - the folders of the game (its subsystems) include each other without a
#     cycle: game/<a>/ may include game/<b>/ only if game/<b>/ never reaches
#     back to game/<a>/. Files directly under the tree (register.cpp, the
#     composition root) may include every folder.
# Prints each broken rule, one line each, and exits 1; exit 0 when all hold.
# Usage: bash tools/check_includes.sh [TREE]
set -uo pipefail
tree=${1:-"$(dirname "$0")/../src/game"}
if [ ! -d "$tree" ]; then
  echo "check_includes: no folder $tree" >&2
  exit 2
fi

# the C++20 standard library headers (and the C ones under their C++ names)
std_headers=" algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat
charconv chrono cinttypes climits clocale cmath codecvt compare complex concepts
condition_variable coroutine csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring
ctime cuchar cwchar cwctype deque exception execution filesystem format forward_list fstream
functional future initializer_list iomanip ios iosfwd iostream istream iterator latch limits
list locale map memory memory_resource mutex new numbers numeric optional ostream queue random
ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span sstream
stack stdexcept stop_token streambuf string string_view syncstream system_error thread tuple
type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector
version "
std_headers=$(echo "$std_headers" | tr '\n' ' ')

status=0
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT

while IFS= read -r -d '' file; do
  rel=${file#"$tree"/}
  folder=""
  case "$rel" in
    */*) folder=${rel%%/*} ;;
  esac
  while IFS= read -r line; do
    inc=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*//' <<<"$line")
    case "$inc" in
      \<*)
        name=${inc#<}
        name=${name%%>*}
        if [[ "$std_headers" != *" $name "* ]]; then
          echo "$rel: includes the library header <$name>: game code includes platform/ headers only"
          status=1
        fi
        ;;
      \"game/*)
        name=${inc#\"}
        name=${name%%\"*}
        target=${name#game/}
        target=${target%%/*}
        if [ -n "$folder" ] && [ "$target" != "$folder" ] && [ "$target" != "${name#game/}" ]; then
          echo "$folder $target $rel $name" >>"$edges"
        fi
        ;;
      \"platform/*) ;;
      *)
        echo "$rel: includes $inc: game code includes platform/ and game/ headers and the standard library only"
        status=1
        ;;
    esac
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$file")
done < <(find "$tree" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

# a cycle between folders: tsort names the folders on it
if [ -s "$edges" ]; then
  loop=$(cut -d' ' -f1,2 "$edges" | sort -u | tsort 2>&1 >/dev/null | grep -v 'input contains a loop' |
    sed 's/^tsort: //' | tr ' ' '\n' | grep -v '^$' | sort -u | tr '\n' ' ')
  if [ -n "$loop" ]; then
    echo "folders include each other in a cycle: ${loop% }"
    # the includes between the folders on it (two for each pair)
    for a in $loop; do
      for b in $loop; do
        awk -v a="$a" -v b="$b" '$1 == a && $2 == b {print "  " $3 " includes " $4}' "$edges" | sort -u | head -2
      done
    done
    status=1
  fi
fi
exit $status
