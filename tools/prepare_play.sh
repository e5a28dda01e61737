#!/bin/sh
# Lays out a playable game directory under <build>/play: the shipped files and a
# local-mode node configuration. The player file there survives between runs.
set -e
build=${1:-build}
play="$build/play"
mkdir -p "$play"
for f in gamedir/*; do
  name=$(basename "$f")
  case "$name" in
    NOCTRA01.CFG) [ -f "$play/$name" ] || cp "$f" "$play/$name" ;;
    *) cp "$f" "$play/$name" ;;
  esac
done
if ! grep -qi '^ *LocalMode' "$play/NOCTRA01.CFG" 2>/dev/null; then
  printf 'LocalMode\n' >> "$play/NOCTRA01.CFG"
fi
