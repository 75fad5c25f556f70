#!/usr/bin/env bash
# Builds the fuzz targets and runs each for the given number of seconds on a working copy of
# its corpus, so the committed seeds stay as they are. Inputs that crash, leak or time out are
# written to fuzz/findings/<target>/; keep each one found as a regression seed in the corpus.
#
# Usage: tools/fuzz.sh [seconds per target] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(convert_fuzz list_read_fuzz run_fuzz)

cmake --workflow --preset fuzz >/dev/null
for target in "${targets[@]}"; do
    seeds=fuzz/corpus/${target%_fuzz}
    work=build-fuzz/corpus/${target%_fuzz}
    findings=fuzz/findings/$target
    mkdir -p "$work" "$findings"
    dictionary=()
    [ -f "fuzz/${target%_fuzz}.dict" ] && dictionary=(-dict="fuzz/${target%_fuzz}.dict")
    echo "== $target: ${seconds}s"
    # -timeout: an input that runs this long is a hang, which is a finding too.
    build-fuzz/fuzz/$target "$work" "$seeds" "${dictionary[@]}" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -max_len=65536 -artifact_prefix="$findings/" -print_final_stats=1 \
        2>&1 | grep -E '^(#[0-9]+ +DONE|Dictionary:|stat::number_of_executed_units|stat::peak_rss_mb|==[0-9]+==ERROR|SUMMARY|artifact_prefix|Test unit written)' || true
done
found=$(find fuzz/findings -type f 2>/dev/null | wc -l)
echo "findings: $found"
[ "$found" -eq 0 ]
