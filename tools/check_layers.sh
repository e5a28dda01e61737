#!/usr/bin/env bash
# The layers of the source tree, lowest first; a file may include headers of its own
# layer and of the layers below it, never above:
#   kit <- core (game, output, players) <- places (creation, progression, town, combat) <- door
# and beside the places and the door, the sysop's tool (sysop), which may include the kit,
# the core and the league only, and which nothing else includes; the league (league)
# may include the kit and the core only, and only the door and the sysop's tool include it.
# Test support under tests/ takes the highest layer it includes, so a kit test that
# pulls in the game through a helper is caught too. Prints every include that runs up
# and exits 1 if there is one.
set -u
cd "$(dirname "$0")/.."

layer_of_dir() {
  case "$1" in
    kit) echo 0 ;;
    game | output | players) echo 1 ;;
    creation | progression | town | combat) echo 2 ;;
    door) echo 3 ;;
    sysop) echo "$sysop_layer" ;;
    league) echo "$league_layer" ;;
    *) echo -1 ;;
  esac
}

# Above every other layer, so that any include of it from elsewhere runs up.
league_layer=8
sysop_layer=9
core_layer=1
door_layer=3

declare -A support_layer

# The layer of the header an include names ("kit/x.h", "support/y.h", ...).
layer_of_include() {
  local inc=$1
  case "$inc" in
    support/*) support_level "tests/$inc" ;;
    */*) layer_of_dir "${inc%%/*}" ;;
    *) echo -1 ;;
  esac
}

# A test-support file is as high as the highest header it reaches.
support_level() {
  local file=$1
  if [ -n "${support_layer[$file]+x}" ]; then
    echo "${support_layer[$file]}"
    return
  fi
  support_layer[$file]=-1 # guards against include cycles
  local level=-1 inc l
  [ -f "$file" ] || { echo -1; return; }
  while read -r inc; do
    l=$(layer_of_include "$inc")
    [ "$l" -gt "$level" ] && level=$l
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include "\([^"]*\)".*/\1/p' "$file")
  support_layer[$file]=$level
  echo "$level"
}

bad=0
# Untracked files count too: a new file is checked before it is first committed.
while read -r file; do
  dir=${file#src/}
  dir=${dir%%/*}
  own=$(layer_of_dir "$dir")
  [ "$own" -lt 0 ] && continue
  [ -f "$file" ] || continue # deleted but not yet committed
  while IFS=: read -r line inc; do
    l=$(layer_of_include "$inc")
    if [ "$own" -eq "$league_layer" ] && [ "$l" -gt "$core_layer" ] && [ "$l" -ne "$league_layer" ]; then
      echo "$file:$line: includes \"$inc\"; the league may use only the kit and the core"
      bad=1
    elif [ "$l" -eq "$league_layer" ]; then
      if [ "$own" -ne "$league_layer" ] && [ "$own" -ne "$sysop_layer" ] && [ "$own" -ne "$door_layer" ]; then
        echo "$file:$line: includes \"$inc\"; only the door and the sysop's tool may use the league"
        bad=1
      fi
    elif [ "$own" -eq "$sysop_layer" ] && [ "$l" -gt "$core_layer" ] && [ "$l" -ne "$sysop_layer" ]; then
      echo "$file:$line: includes \"$inc\"; the sysop's tool may use only the kit, the core and the league"
      bad=1
    elif [ "$l" -gt "$own" ]; then
      echo "$file:$line: includes \"$inc\", a layer above src/$dir"
      bad=1
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include "' "$file" |
    sed 's/^\([0-9]*\):[[:space:]]*#[[:space:]]*include "\([^"]*\)".*/\1:\2/')
done < <(git ls-files --cached --others --exclude-standard 'src/*.h' 'src/*.cpp' 2>/dev/null ||
  find src -name '*.h' -o -name '*.cpp')

if [ "$bad" -ne 0 ]; then
  echo "Layer check failed: kit <- core (game, output, players) <- places (creation, progression, town, combat) <- door; core <- league <- door, sysop"
  exit 1
fi
echo "Layer check passed."
