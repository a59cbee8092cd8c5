#!/usr/bin/env bash
# kadrix-records on 100,000 data files (RECORDS to change it): export beside
# cat over the same files, import beside the PC's atomic replace of the same
# records alone (records_bench replace), medians of RUNS runs (IMPORT_RUNS
# for the imports, which wait for the disk), and the largest resident size
# of export and import at a tenth of the records and at all of them (the
# names of the files are held, to sort them; the records are not).
#   bench/records_vs_cat.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: records_vs_cat.sh BUILD_DIR}
tool=$build/bin/kadrix-records
helper=$build/bin/records_bench
records=${RECORDS:-100000}
runs=${RUNS:-5}
import_runs=${IMPORT_RUNS:-3}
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
    sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'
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
import_ms=$(for ((i = 0; i < import_runs; i++)); do
    ms "$tool" import "$work/all.csv" --to "$(fresh dst)"; done | median)
diff -r "$work/src" "$work/dst" > /dev/null && same=yes || same=no
replace_ms=$(for ((i = 0; i < import_runs; i++)); do
    ms "$helper" replace "$(fresh dst)" "$records"; done | median)

echo "records:                     $records"
echo "export (median of $runs):        $export_ms ms"
echo "cat of the same files:       $cat_ms ms"
echo "export / cat:                $(awk "BEGIN { printf \"%.2f\", $export_ms / $cat_ms }")"
echo "import (median of $import_runs):        $import_ms ms"
echo "atomic replace alone:        $replace_ms ms"
echo "import / atomic replace:     $(awk "BEGIN { printf \"%.2f\", $import_ms / $replace_ms }")"
echo "imported files as exported:  $same"
echo "export max RSS, $(( records / 10 )) / $records records: $(max_rss_kb "$tool" export "$work/small" -o "$work/o.csv") / $(max_rss_kb "$tool" export "$work/src" -o "$work/o.csv") KiB"
echo "import max RSS, $(( records / 10 )) / $records records: $(max_rss_kb "$tool" import "$work/small.csv" --to "$(fresh m1)") / $(max_rss_kb "$tool" import "$work/all.csv" --to "$(fresh m2)") KiB"
