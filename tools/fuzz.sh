#!/usr/bin/env bash
# Builds the fuzz targets and runs each for the given number of seconds on a working copy of
# its corpus, so the committed seeds stay as they are, with the target's dictionary of the
# program's tokens (fuzz/<name>.dict) when there is one. Inputs that crash, leak or time out
# are written to fuzz/findings/<target>/; keep each one found as a regression seed in the
# corpus. Fails when anything was found or a target did not run to its end.
#
# batch_memory_fuzz, which counts the heap a whole run holds against the input's size, runs on
# inputs of megabytes: seeds of a few megabytes made here (build-fuzz/seeds/, not committed)
# beside its small committed ones, and inputs up to LARGE_INPUT bytes.
#
# Usage: tools/fuzz.sh [seconds per target] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(convert_fuzz list_read_fuzz run_fuzz sums_fuzz batch_read_fuzz
                               options_fuzz merge_fuzz parts_fuzz record_writers_fuzz plot_fuzz
                               batch_memory_fuzz)

cmake --workflow --preset fuzz >/dev/null

# Megabyte seeds for batch_memory_fuzz, each a run's first byte (bits 0-1: plain, -g 1,
# --sums -g 2, --merge; bit 2: four threads) and a file: many points; one line of digits;
# a header of many fields; many groups; a deep nesting of brackets for --merge.
LARGE_INPUT=$((4 << 20))
large_seeds=$PWD/build-fuzz/seeds/batch_memory
mkdir -p "$large_seeds"
python3 - "$large_seeds" <<'SEEDS'
import sys
folder = sys.argv[1]
seeds = {
    "points": b"\x04" + b"".join(b"%d.%03d,%d.5\n" % (i, i % 1000, 3 * i) for i in range(150000)),
    "digits": b"\x00" + b"1 " + b"7" * (1 << 20) + b"\n2 3\n3 5\n",
    "header": b"\x04" + b"a," * (1 << 20) + b"b\n1,2\n2,3\n",
    "groups": b"\x05" + b"".join(b"g%d,%d,%d\n" % (i, i, 2 * i) for i in range(100000)),
    "nesting": b"\x03" + b"[" * (2 << 20) + b"\n",
}
for name, data in seeds.items():
    with open(f"{folder}/{name}", "wb") as out:
        out.write(data)
SEEDS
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
    seed_folders=("$seeds")
    sizes=(-max_len=65536)
    hang=10
    if [ "$target" = batch_memory_fuzz ]; then
        # A run on megabytes takes seconds under the sanitizers: a hang is a minute.
        seed_folders+=("$large_seeds")
        sizes=(-max_len="$LARGE_INPUT" -len_control=0)
        hang=60
    fi
    echo "== $target: ${seconds}s"
    # -timeout: an input that runs this long is a hang, which is a finding too.
    status=0
    build-fuzz/fuzz/$target "$work" "${seed_folders[@]}" "${dictionary[@]}" -max_total_time="$seconds" \
        -timeout="$hang" -rss_limit_mb=2048 "${sizes[@]}" -artifact_prefix="$findings/" \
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
