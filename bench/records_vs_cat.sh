#!/usr/bin/env bash
# kadrix-records and kadrix-labels on folders of 1,000, 10,000 and 100,000
# data files (SIZES to change them), each line beside its peer on the same
# files in one interleaved run: PAIRS pairs (IMPORT_PAIRS for import, whose
# every file is flushed twice), the order within each pair alternating, so
# that a disk busy for a while weighs on both alike. Each line gives the
# min, median and max of the ratio of its pairs:
#   find "LAKE <last>" (one record holds it)   beside  grep -rli of it
#   export to a CSV file                       beside  cat of the same files
#   import of that CSV, CPU time (user + sys)  beside  records_bench raw: the
#     same files by the atomic replace alone (a new file, its flush, the
#     rename, the flush of the folder), the durable-write floor
# and the largest resident size (getrusage, through /usr/bin/time) of find,
# export, import and kadrix-labels (one page a label, and on an 80-up sheet)
# at each size. BASELINE=PATH names another build directory (an older one)
# whose resident sizes are shown beside.
#   bench/records_vs_cat.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: records_vs_cat.sh BUILD_DIR}
tool=$build/bin/kadrix-records
labels=$build/bin/kadrix-labels
helper=$build/bin/records_bench
sizes=${SIZES:-1000 10000 100000}
pairs=${PAIRS:-5}
import_pairs=${IMPORT_PAIRS:-3}
baseline=${BASELINE:-}
work=$(mktemp -d /tmp/kadrix-records-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C

# Wall-clock microseconds of a command, its output dropped.
us() {
    local start end
    start=$(date +%s%N)
    "$@" > /dev/null
    end=$(date +%s%N)
    echo $(( (end - start) / 1000 ))
}

# CPU milliseconds (user + system) of a program, from getrusage.
cpu_ms() {
    /usr/bin/time -f '%U %S' "$@" 2>&1 >/dev/null | tail -1 | awk '{ printf "%d\n", ($1 + $2) * 1000 }'
}

max_rss_kb() {
    /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1
}

median() {
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# "min / median / max" of the numbers on standard input.
spread() {
    local sorted
    sorted=$(sort -g)
    echo "$(echo "$sorted" | head -1) / $(echo "$sorted" | median) / $(echo "$sorted" | tail -1)"
}

cat_all() {
    (cd "$1" && find . -maxdepth 1 -type f -print0 | xargs -0 cat) > /dev/null
}

fresh() {
    rm -rf "$work/$1" && mkdir "$work/$1" && echo "$work/$1"
}

# The ratios A / B of N pairs of wall-clock times, one a line:
#   pairs_of N "A ARGS" "B ARGS"  (word-split)
pairs_of() {
    local n=$1 a=$2 b=$3 i ta tb
    for ((i = 0; i < n; i++)); do
        if (( i % 2 == 0 )); then
            ta=$(us $a); tb=$(us $b)
        else
            tb=$(us $b); ta=$(us $a)
        fi
        awk "BEGIN { printf \"%.3f\n\", $ta / $tb }"
        echo "  $a: $ta us, $b: $tb us" | sed "s#$work/##g; s#$build/bin/##g" >&2
    done
}

# The CPU time of an import of the table of N records into a fresh folder
# and of the durable-write loop over as many files into another.
import_cpu() { local dst; dst=$(fresh dst); cpu_ms "$tool" import "$work/all$1.csv" --to "$dst"; }
raw_cpu() { local raw; raw=$(fresh raw); cpu_ms "$helper" raw "$raw" "$1"; }

for n in $sizes; do
    src=$work/src$n
    mkdir "$src"
    "$helper" make "$src" "$n"
    "$tool" export "$src" -o "$work/all$n.csv"
    cat_all "$src"  # both from a warm cache
    word="LAKE $((n - 1))"
    echo "== $n records"
    # The word holds a blank, which pairs_of's word-split commands cannot
    # carry: its pairs are run here.
    find_ratios=()
    for ((i = 0; i < pairs; i++)); do
        if (( i % 2 == 0 )); then
            ta=$(us "$tool" find "$src" "$word"); tb=$(us grep -rli "$word" "$src")
        else
            tb=$(us grep -rli "$word" "$src"); ta=$(us "$tool" find "$src" "$word")
        fi
        find_ratios+=("$(awk "BEGIN { printf \"%.3f\", $ta / $tb }")")
        echo "  find $ta us, grep -rli $tb us" >&2
    done
    echo "find / grep -rli, min / median / max of $pairs pairs:  $(printf '%s\n' "${find_ratios[@]}" | spread)"
    echo "export / cat, min / median / max of $pairs pairs:      $(pairs_of "$pairs" "$tool export $src -o $work/out.csv" "cat_all $src" | spread)"
    import_ratios=()
    for ((i = 0; i < import_pairs; i++)); do
        if (( i % 2 == 0 )); then
            ta=$(import_cpu "$n"); tb=$(raw_cpu "$n")
        else
            tb=$(raw_cpu "$n"); ta=$(import_cpu "$n")
        fi
        import_ratios+=("$(awk "BEGIN { printf \"%.3f\", $ta / ($tb > 0 ? $tb : 1) }")")
        echo "  import CPU $ta ms, durable-write loop CPU $tb ms" >&2
    done
    echo "import CPU / durable-write loop CPU, of $import_pairs pairs: $(printf '%s\n' "${import_ratios[@]}" | spread)"
    diff -r "$src" "$work/dst" > /dev/null && same=yes || same=no
    echo "imported files as exported: $same"
    echo "max RSS (KiB): find $(max_rss_kb "$tool" find "$src" "$word")," \
         "export $(max_rss_kb "$tool" export "$src" -o "$work/o.csv")," \
         "import $(max_rss_kb "$tool" import "$work/all$n.csv" --to "$(fresh m1)")," \
         "kadrix-labels $(max_rss_kb "$labels" --from "$src" -o "$work/o.pdf")," \
         "kadrix-labels --sheet letter-80 $(max_rss_kb "$labels" --from "$src" --sheet letter-80 -o "$work/o.pdf")"
    if [[ -n $baseline ]]; then
        echo "baseline max RSS (KiB): find $(max_rss_kb "$baseline/bin/kadrix-records" find "$src" "$word")," \
             "export $(max_rss_kb "$baseline/bin/kadrix-records" export "$src" -o "$work/o.csv")," \
             "import $(max_rss_kb "$baseline/bin/kadrix-records" import "$work/all$n.csv" --to "$(fresh m2)")," \
             "kadrix-labels $(max_rss_kb "$baseline/bin/kadrix-labels" --from "$src" -o "$work/o.pdf")"
    fi
    rm -rf "$src" "$work/dst" "$work/raw" "$work/m1" "$work/m2"
done
