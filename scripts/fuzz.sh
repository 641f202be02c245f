#!/usr/bin/env bash
# Runs every fuzz target of a sanitizer tree for SECONDS each and prints its executions.
#   scripts/fuzz.sh BUILD_DIR SECONDS
# A target starts from its seeds (the shipped files) and the inputs it kept in earlier runs
# (BUILD_DIR/fuzz/corpus/<target>/), with the words of tests/fuzz/<target>.dict when there is one.
# An input that breaks a promise or crashes is saved under BUILD_DIR/fuzz/artifacts/<target>/ and
# fails the run. SC_FUZZ_SEED=N starts every target from libFuzzer's seed N (CI does).
set -euo pipefail
build_dir=$1
seconds=$2
fuzz_dir=$build_dir/fuzz
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
passed=0
failed=0
for seeds_file in "$fuzz_dir"/fuzz_*.seeds; do
    bin=${seeds_file%.seeds}
    name=${bin##*/fuzz_}
    [ -x "$bin" ] || { echo "fuzz $name: not built" >&2; failed=$((failed + 1)); continue; }
    corpus=$fuzz_dir/corpus/$name
    artifacts=$fuzz_dir/artifacts/$name
    log=$fuzz_dir/logs/$name.log
    mkdir -p "$corpus" "$artifacts" "$fuzz_dir/logs"
    seeds=()
    while IFS= read -r folder; do
        [ -n "$folder" ] && [ -d "$folder" ] && seeds+=("$folder")
    done < "$seeds_file"
    options=(-max_total_time="$seconds" -timeout=25 -print_final_stats=1 -artifact_prefix="$artifacts/")
    # A fixed seed (SC_FUZZ_SEED) makes a run repeatable where its time allows the same executions.
    [ -n "${SC_FUZZ_SEED:-}" ] && options+=(-seed="$SC_FUZZ_SEED")
    dict=$source_dir/tests/fuzz/$name.dict
    [ -f "$dict" ] && options+=(-dict="$dict")
    status=ok
    if ! "$bin" "${options[@]}" "$corpus" "${seeds[@]}" </dev/null >"$log" 2>&1; then
        status=FAILED
    fi
    executions=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$log" | tail -1)
    if [ "$status" = ok ]; then
        passed=$((passed + 1))
        echo "fuzz $name: ${executions:-0} executions in $seconds s, corpus of $(ls "$corpus" | wc -l) kept inputs"
    else
        failed=$((failed + 1))
        echo "fuzz $name: FAILED after ${executions:-?} executions; the input is in $artifacts/, the log in $log"
        grep -v '^#[0-9]' "$log" | tail -n 40 >&2
    fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
