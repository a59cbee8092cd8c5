#!/usr/bin/env bash
# kadrix-records on 100,000 data files (RECORDS to change it): export beside
# cat over the same files (medians of RUNS runs); import beside the atomic
# replace alone of the same files (records_bench raw: a new file, its flush,
# the rename, the flush of the folder), in IMPORT_RUNS interleaved pairs, so
# that a disk busy for a while weighs on both alike: the min, median and max
# of the ratio of each pair; and the largest resident size of export and
# import at a tenth of the records and at all of them. BASELINE=PATH names
# another kadrix-records (an older build) whose import's resident size is
# shown beside.
#   bench/records_vs_cat.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: records_vs_cat.sh BUILD_DIR}
tool=$build/bin/kadrix-records
helper=$build/bin/records_bench
records=${RECORDS:-100000}
runs=${RUNS:-5}
import_runs=${IMPORT_RUNS:-5}
baseline=${BASELINE:-}
work=$(mktemp -d /tmp/kadrix-records-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

ms() {
    local start end
    start=$(date +%s%N)
    "$@" > /dev/null
    end=$(date +%s%N)
    echo $(( (end - start) / 1000000 ))
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

cat_all() {
    (cd "$1" && find . -maxdepth 1 -type f -print0 | xargs -0 cat) > "$work/all.cat"
}

fresh() {
    rm -rf "$work/$1" && mkdir "$work/$1" && echo "$work/$1"
}

max_rss_kb() {
    /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1
}

mkdir "$work/src" "$work/small"
"$helper" make "$work/src" "$records"
"$helper" make "$work/small" $(( records / 10 ))
"$tool" export "$work/src" -o "$work/all.csv"
"$tool" export "$work/small" -o "$work/small.csv"
cat_all "$work/src"  # both from a warm cache

export_ms=$(for ((i = 0; i < runs; i++)); do ms "$tool" export "$work/src" -o "$work/out.csv"; done | median)
cat_ms=$(for ((i = 0; i < runs; i++)); do ms cat_all "$work/src"; done | median)

# Pairs in turn, the order within each pair alternating.
ratios=()
import_times=()
raw_times=()
for ((i = 0; i < import_runs; i++)); do
    if (( i % 2 == 0 )); then
        import_ms=$(ms "$tool" import "$work/all.csv" --to "$(fresh dst)")
        raw_ms=$(ms "$helper" raw "$(fresh raw)" "$records")
    else
        raw_ms=$(ms "$helper" raw "$(fresh raw)" "$records")
        import_ms=$(ms "$tool" import "$work/all.csv" --to "$(fresh dst)")
    fi
    import_times+=("$import_ms")
    raw_times+=("$raw_ms")
    ratios+=("$(awk "BEGIN { printf \"%.3f\", $import_ms / $raw_ms }")")
    echo "pair $((i + 1)): import $import_ms ms, atomic replace alone $raw_ms ms" >&2
done
diff -r "$work/src" "$work/dst" > /dev/null && same=yes || same=no
diff -r "$work/src" "$work/raw" > /dev/null && raw_same=yes || raw_same=no
sorted=$(printf '%s\n' "${ratios[@]}" | sort -n)

echo "records:                     $records"
echo "export (median of $runs):        $export_ms ms"
echo "cat of the same files:       $cat_ms ms"
echo "export / cat:                $(awk "BEGIN { printf \"%.2f\", $export_ms / $cat_ms }")"
echo "import (median of $import_runs):        $(printf '%s\n' "${import_times[@]}" | median) ms"
echo "atomic replace alone:        $(printf '%s\n' "${raw_times[@]}" | median) ms"
echo "import / atomic replace, min / median / max of $import_runs pairs: $(echo "$sorted" | head -1) / $(echo "$sorted" | median) / $(echo "$sorted" | tail -1)"
echo "imported files as exported:  $same (atomic replace alone: $raw_same)"
echo "export max RSS, $(( records / 10 )) / $records records: $(max_rss_kb "$tool" export "$work/small" -o "$work/o.csv") / $(max_rss_kb "$tool" export "$work/src" -o "$work/o.csv") KiB"
echo "import max RSS, $(( records / 10 )) / $records records: $(max_rss_kb "$tool" import "$work/small.csv" --to "$(fresh m1)") / $(max_rss_kb "$tool" import "$work/all.csv" --to "$(fresh m2)") KiB"
if [[ -n $baseline ]]; then
    echo "baseline import max RSS, $records records: $(max_rss_kb "$baseline" import "$work/all.csv" --to "$(fresh m3)") KiB"
fi
