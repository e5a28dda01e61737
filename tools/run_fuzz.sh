#!/usr/bin/env bash
# Runs every fuzz target of a libFuzzer build for a set time each, growing a working
# corpus in the build folder from the committed seeds; prints the executions per target.
# Usage: run_fuzz.sh BUILD_DIR SECONDS [JOBS]
set -uo pipefail
build=$1
seconds=$2
source_dir=$(cd "$(dirname "$0")/.." && pwd)
status=0
summary=""
for target in "$build"/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target" _fuzz)
  work="$build/corpus/$name"
  crashes="$build/crashes/$name"
  mkdir -p "$work" "$crashes"
  log="$build/fuzz-$name.log"
  echo "fuzzing $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$crashes/" \
    "$work" "$source_dir/tests/fuzz/corpus/$name" >"$log" 2>&1
  rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ $rc -ne 0 ]; then
    status=1
    summary+=$(printf '%-16s %12s executions  FAILED (see %s)' "$name" "${runs:-?}" "$log")$'\n'
    grep -m 20 -E "ERROR|SUMMARY|Test unit written|abort|damaged|held" "$log" || true
  else
    summary+=$(printf '%-16s %12s executions  no crash' "$name" "$runs")$'\n'
  fi
done
printf '\n%s' "$summary"
exit $status
