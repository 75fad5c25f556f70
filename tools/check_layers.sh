#!/usr/bin/env bash
# Checks that every #include "..." in src/ points down the layers (or within its own folder),
# bottom up: platform and numeric (side by side, neither includes the other), the batch
# program's exact arithmetic in numeric/exact, then the runtime library's vocabulary, records,
# values, units, run, statements and loading, then the two programs side by side, the dialogue
# in app/ and the batch fit in batch/ (neither includes the other), the batch program in
# folders of its own from its output up to its run. A folder that is a layer of its own inside
# another (numeric/exact, batch/input) is named before it. Prints each include that runs up,
# and every include seen when given -v; fails when one runs up or cannot be placed.
#
# Usage: tools/check_layers.sh [-v]
set -euo pipefail
cd "$(dirname "$0")/.."

layers=(platform:0 numeric/exact:1 numeric:0 runtime/vocabulary:1 runtime/records:2
        runtime/values:3 runtime/units:4 runtime/run:5 runtime/statements:6 runtime/loading:7
        app:8 batch/output:8 batch/input:9 batch/records:10 batch/plot:11 batch:12)

layer_of() {  # path below src/ -> "folder:rank", or nothing
    local entry
    for entry in "${layers[@]}"; do
        [[ $1 == "${entry%%:*}"/* ]] && { echo "$entry"; return; }
    done
}

verbose=${1:-}
checked=0
wrong=0
while IFS= read -r line; do
    file=${line%%:*}
    target=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$line")
    from=$(layer_of "${file#src/}")
    to=$(layer_of "$target")
    checked=$((checked + 1))
    if [[ -z $from || -z $to || $target == *..* ]]; then
        echo "cannot place: $line"
        wrong=$((wrong + 1))
    elif [[ ${from%%:*} != "${to%%:*}" &&
            (${to##*:} -ge ${from##*:} || "${from%%/*}${to%%/*}" == *app*batch* ||
             "${from%%/*}${to%%/*}" == batch*app*) ]]; then
        echo "runs up: $file (${from%%:*}) includes $target (${to%%:*})"
        wrong=$((wrong + 1))
    elif [[ $verbose == -v ]]; then
        echo "ok: $file -> $target"
    fi
done < <(grep -rnE '^#include "' src --include='*.h' --include='*.cpp' | sed -E 's/^([^:]+):[0-9]+:/\1:/')
echo "layers: $checked includes checked, $wrong running up"
((wrong == 0))
