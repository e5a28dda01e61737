#!/bin/sh
# Lays out a playable game directory under <build>/play: the shipped display files and
# guide, and a local-mode configuration for node 1. What the sysop may have changed
# there (the configuration, 3RDPARTY.DAT) and what the game wrote (NOCTRA.PLR, the
# log) stays between runs.
set -e
build=${1:-build}
play="$build/play"
cfg="$play/NOCTRA01.CFG"
mkdir -p "$play"
if [ -d gamedir ]; then
  for f in gamedir/*; do
    [ -f "$f" ] || continue
    name=$(basename "$f")
    case "$name" in
      NOCTRA*.CFG | 3RDPARTY.DAT) [ -f "$play/$name" ] || cp "$f" "$play/$name" ;;
      *) cp "$f" "$play/$name" ;;
    esac
  done
fi
[ -f "$cfg" ] || : > "$cfg"
# The sysop plays on this terminal: no drop file, and a fixed name so the same
# character is found again next time.
if ! grep -qi '^[[:space:]]*LocalMode' "$cfg"; then
  printf '\r\n; added by make play: the door runs on this terminal\r\nLocalMode\r\n' >> "$cfg"
fi
if ! grep -qi '^[[:space:]]*SysopName' "$cfg"; then
  printf 'SysopName %s\r\n' "${NOCTRA_SYSOP:-Sysop}" >> "$cfg"
fi
