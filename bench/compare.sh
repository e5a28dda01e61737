#!/bin/sh
# Whole-process figures of the built noctra beside the machine's own tools, in one run:
#   bench/compare.sh [build-dir]      (make compare)
# COMPARE_RUNS (default 3) runs per figure, the best kept; COMPARE_IDLE_SECONDS (60);
# COMPARE_ONLY=render for the two rendering rows alone, COMPARE_ONLY=search for the searches,
# COMPARE_ONLY=load for the rows of many nodes at once (bench/load.py; LOAD_SECONDS).
set -e
cd "$(dirname "$0")/.."
build=${1:-build-bench}
cc -O2 -o "$build/measured" bench/measured.c
exec python3 bench/compare.py "$build/noctra" gamedir "$build/measured" "$build/noctra_render"
