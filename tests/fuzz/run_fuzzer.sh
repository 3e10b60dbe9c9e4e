#!/usr/bin/env bash
# run_fuzzer.sh FUZZER WORK [libFuzzer options and seed folders...]
# Runs one fuzzer for FUZZ_SECONDS (60 by default), growing its corpus in
# WORK/corpus from the seeds. Fails on any finding (crash, broken invariant,
# leak, timeout, memory blow-up); the input that did it is kept in
# WORK/findings/ and belongs, once fixed, among the regression inputs of
# tests/data/fuzz/<target>/.
set -uo pipefail
fuzzer=$1
work=$2
shift 2
seconds=${FUZZ_SECONDS:-60}
name=$(basename "$fuzzer")

mkdir -p "$work/corpus" "$work/findings"
rm -f "$work/findings/"*
log="$work/fuzz.log"
"$fuzzer" -max_total_time="$seconds" -print_final_stats=1 -timeout=20 -rss_limit_mb=2048 \
    -artifact_prefix="$work/findings/" "$work/corpus" "$@" > "$log" 2>&1
status=$?

executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
corpus=$(find "$work/corpus" -type f | wc -l)
findings=$(find "$work/findings" -type f | wc -l)
if [[ $status -eq 0 && $findings -eq 0 && -n "$executions" ]]; then
    summary="$name: ${executions} executions in ${seconds} s, corpus of ${corpus} inputs, no finding"
    echo "$summary" | tee "$work/summary.txt"
    exit 0
fi
summary="$name: FINDING after ${executions:-?} executions (exit $status); input kept in $work/findings/"
echo "$summary" | tee "$work/summary.txt"
tail -60 "$log"
exit 1
