#!/usr/bin/env bash
# kadrix-records on 100,000 data files (RECORDS to change it) as an XLSX
# workbook beside a CSV table: the export's time (median of RUNS runs), the
# import's (median of IMPORT_RUNS, each into a new folder; the flush of each
# file weighs most there) and that of import --dry-run (median of RUNS: the
# reading and the checks without the writes), and the largest resident size
# of each, with the ratio of XLSX to CSV; and whether the imported folders
# are the exported one.
#   bench/records_xlsx_vs_csv.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: records_xlsx_vs_csv.sh BUILD_DIR}
tool=$build/bin/kadrix-records
helper=$build/bin/records_bench
records=${RECORDS:-100000}
runs=${RUNS:-5}
import_runs=${IMPORT_RUNS:-1}
work=$(mktemp -d /tmp/kadrix-xlsx-bench-XXXXXX)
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

max_rss_kb() {
    /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1
}

fresh() {
    rm -rf "$work/$1" && mkdir "$work/$1" && echo "$work/$1"
}

mkdir "$work/src"
"$helper" make "$work/src" "$records"

declare -A export_ms import_ms dry_ms export_kb import_kb same
for kind in csv xlsx; do
    export_ms[$kind]=$(for ((i = 0; i < runs; i++)); do
        ms "$tool" export "$work/src" -o "$work/all.$kind"; done | median)
    export_kb[$kind]=$(max_rss_kb "$tool" export "$work/src" -o "$work/all.$kind")
    import_ms[$kind]=$(for ((i = 0; i < import_runs; i++)); do
        ms "$tool" import "$work/all.$kind" --to "$(fresh "to-$kind")"; done | median)
    dry_ms[$kind]=$(for ((i = 0; i < runs; i++)); do
        ms "$tool" import "$work/all.$kind" --to "$(fresh dry)" --dry-run; done | median)
    import_kb[$kind]=$(max_rss_kb "$tool" import "$work/all.$kind" --to "$(fresh "m-$kind")")
    diff -r "$work/src" "$work/to-$kind" > /dev/null && same[$kind]=yes || same[$kind]=no
done

ratio() {
    awk "BEGIN { printf \"%.2f\", $1 / $2 }"
}

echo "records:                          $records"
echo "table size, CSV / XLSX:           $(stat -c %s "$work/all.csv") / $(stat -c %s "$work/all.xlsx") bytes"
echo "export, CSV / XLSX (median of $runs): ${export_ms[csv]} / ${export_ms[xlsx]} ms"
echo "export max RSS, CSV / XLSX:       ${export_kb[csv]} / ${export_kb[xlsx]} KiB ($(ratio "${export_kb[xlsx]}" "${export_kb[csv]}") x)"
echo "import, CSV / XLSX (median of $import_runs): ${import_ms[csv]} / ${import_ms[xlsx]} ms"
echo "import --dry-run, CSV / XLSX:     ${dry_ms[csv]} / ${dry_ms[xlsx]} ms"
echo "import max RSS, CSV / XLSX:       ${import_kb[csv]} / ${import_kb[xlsx]} KiB ($(ratio "${import_kb[xlsx]}" "${import_kb[csv]}") x)"
echo "imported files as exported, CSV / XLSX: ${same[csv]} / ${same[xlsx]}"
