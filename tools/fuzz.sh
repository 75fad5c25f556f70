#!/usr/bin/env bash
# Builds the fuzz targets and runs each for the given number of seconds on a working copy of
# its corpus, so the committed seeds stay as they are, with the target's dictionary of the
# program's tokens (fuzz/<name>.dict) when there is one. Inputs that crash, leak or time out
# are written to fuzz/findings/<target>/; keep each one found as a regression seed in the
# corpus. Fails when anything was found or a target did not run to its end.
#
# Usage: tools/fuzz.sh [seconds per target] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(convert_fuzz list_read_fuzz run_fuzz sums_fuzz batch_read_fuzz options_fuzz merge_fuzz parts_fuzz)

cmake --workflow --preset fuzz >/dev/null
failed=0
for target in "${targets[@]}"; do
    name=${target%_fuzz}
    # Full paths: the run target works in a folder of its own while an input runs.
    seeds=$PWD/fuzz/corpus/$name
    work=$PWD/build-fuzz/corpus/$name
    findings=$PWD/fuzz/findings/$target
    log=build-fuzz/$target.log
    mkdir -p "$work" "$findings"
    dictionary=()
    [ -f "fuzz/$name.dict" ] && dictionary=(-dict="$PWD/fuzz/$name.dict")
    echo "== $target: ${seconds}s"
    # -timeout: an input that runs this long is a hang, which is a finding too.
    status=0
    build-fuzz/fuzz/$target "$work" "$seeds" "${dictionary[@]}" -max_total_time="$seconds" \
        -timeout=10 -rss_limit_mb=2048 -max_len=65536 -artifact_prefix="$findings/" \
        -print_final_stats=1 >"$log" 2>&1 || status=$?
    grep -E '^(#[0-9]+[[:space:]]+DONE|Dictionary:|stat::number_of_executed_units|stat::peak_rss_mb|==[0-9]+==ERROR|SUMMARY|artifact_prefix|Test unit written)' "$log" || true
    if ((status != 0)); then
        echo "$target ended with status $status (see $log)"
        failed=1
    fi
done
found=$(find fuzz/findings -type f 2>/dev/null | wc -l)
echo "findings: $found"
[ "$found" -eq 0 ] && [ "$failed" -eq 0 ]
