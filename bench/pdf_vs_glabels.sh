#!/usr/bin/env bash
# Renders the same records onto the same 80-up sheet (Letter, 4 x 20 labels
# of 1/2 x 1 3/4 inch) with kadrix-labels (saved .350 data files, labels A
# and B of label size 2, --sheet letter-80) and with glabels-3-batch (a CSV
# merge of the same labels onto the same sheet: three lines of DejaVu Sans
# Mono at 17.1 characters and 6 lines an inch, and the cut outline), at
# 1,000 and 10,000 records, each RUNS times, alternating, both pinned to one
# core (taskset -c CPU). Each size is drawn without a code and with each
# code on a position of its own after the record's labels, as kadrix-labels
# --code puts it: QR 10 mm, Data Matrix 7 mm, Code 128 36 x 7 mm, centred
# on the label (glabels' libqrencode, libiec16022 and GNU barcode objects).
# Prints for each size and code the median times and their ratio, the PDF
# bytes a record and the code's own share of them (the bytes beyond the
# same records without a code), and the peak memory of each, then the
# codes' bytes a record side by side. glabels-3-batch comes from Debian's
# glabels package, which the build does not need: without it only
# kadrix-labels is measured. bench/pdf_codes_bench times the codes against
# plain records inside one process, at up to 100,000 records.
#
# Usage: bench/pdf_vs_glabels.sh [BUILD_DIR]   (default build/release)
#        SIZES="1000 10000" RUNS=5 CPU=2 bench/pdf_vs_glabels.sh
#        CODES="none qr" bench/pdf_vs_glabels.sh   (default: none qr datamatrix code128;
#        none is drawn first whenever a code is, for the codes' share)
#        GLABELS=none bench/pdf_vs_glabels.sh       (kadrix-labels alone: the
#        peer takes minutes and gigabytes at 10,000 records)
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$repo/build/release}
renderer=$build/bin/kadrix-labels
sizes=${SIZES:-1000 10000}
runs=${RUNS:-5}
codes=${CODES:-none qr datamatrix code128}
if [[ " $codes " != *" none "* ]]; then
    codes="none $codes"
fi

if [[ ! -x $renderer ]]; then
    echo "no $renderer: build the kadrix-labels target first" >&2
    exit 1
fi
peer=yes
if [[ ${GLABELS:-} == none ]]; then
    peer=
elif ! command -v glabels-3-batch > /dev/null; then
    echo "glabels-3-batch is not installed (Debian package glabels): measuring kadrix-labels alone" >&2
    peer=
fi
time_v=
if [[ -x /usr/bin/time ]]; then
    time_v=/usr/bin/time
fi
pin=()
if command -v taskset > /dev/null; then
    pin=(taskset -c "${CPU:-2}")
else
    echo "taskset is missing (Debian package util-linux): the runs are not pinned" >&2
fi

work=$(mktemp -d /tmp/kadrix-pdf-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config"

# The records: 350, label size 2, labels A and B (fields 1 to 6). In the
# CSVs one row a label, its three lines; with a code, a third row a record
# holds the accession number alone, for the code's position.
make_records() {
    local records=$1 dir=$work/records-$1
    mkdir -p "$dir"
    {
        echo "acc,l1,l2,l3" >&3
        echo "acc,l1,l2,l3"
        for ((n = 1; n <= records; n++)); do
            acc=$(printf '%08d' "$n")
            printf '%s,MOUNTAIN LAKE %d,SUMMER 1987,ROLL 4 FRAME %d,KODACHROME 64,NIKON F2 50MM,,,,,,,2,2,SET 4\r\n' \
                "$acc" "$n" $((n % 36)) > "$dir/$acc.350"
            line_a=",$acc - SET 4,MOUNTAIN LAKE $n,SUMMER 1987"
            line_b=",ROLL 4 FRAME $((n % 36)),KODACHROME 64,NIKON F2 50MM"
            printf '%s\n%s\n' "$line_a" "$line_b" >&3
            printf '%s\n%s\n%s,,,\n' "$line_a" "$line_b" "$acc"
        done
    } > "$work/labels-$records-code.csv" 3> "$work/labels-$records.csv"
}

# glabels' barcode object for a code, the size kadrix-labels draws it at,
# centred on the 44.45 x 12.7 mm label.
barcode_object() {
    local backend style x y w h
    case $1 in
        none) return ;;
        qr) backend=libqrencode style=IEC18004 w=10 h=10 ;;
        datamatrix) backend=libiec16022 style=IEC16022 w=7 h=7 ;;
        code128) backend=gnu-barcode style=Code128 w=36 h=7 ;;
    esac
    x=$(awk "BEGIN { print (44.45 - $w) / 2 }")
    y=$(awk "BEGIN { print (12.7 - $h) / 2 }")
    echo "<Object-barcode x=\"${x}mm\" y=\"${y}mm\" w=\"${w}mm\" h=\"${h}mm\" backend=\"$backend\" style=\"$style\" text=\"False\" checksum=\"True\" color=\"0x000000ff\" field=\"acc\" a0=\"1\" a1=\"0\" a2=\"0\" a3=\"1\" a4=\"0\" a5=\"0\"/>"
}

# glabels spaces lines of 7-point DejaVu Sans Mono 12 points apart (6 lines an
# inch) at this line spacing, as pdftotext -bbox measures its output.
line_spacing=1.7333
make_template() {
    local records=$1 code=$2 csv=$work/labels-$1-code.csv
    if [[ $code == none ]]; then
        csv=$work/labels-$records.csv
    fi
    cat > "$work/labels-$records-$code.glabels" <<XML
<?xml version="1.0"?>
<Glabels-document xmlns="http://glabels.org/xmlns/3.0/">
  <Template brand="KADRIX" part="letter-80" size="US-Letter" description="80 labels of 1/2 x 1 3/4 inch">
    <Meta category="label"/>
    <Label-rectangle id="0" width="1.75in" height="0.5in" round="0in" x_waste="0in" y_waste="0in">
      <Markup-margin size="0in"/>
      <Layout nx="4" ny="20" x0="0.28125in" y0="0.5in" dx="2.0625in" dy="0.5in"/>
    </Label-rectangle>
  </Template>
  <Objects id="0" rotate="False">
    <Object-box x="0in" y="0in" w="1.75in" h="0.5in" line_width="0.25" line_color="0x000000ff" fill_color="0x00000000" a0="1" a1="0" a2="0" a3="1" a4="0" a5="0"/>
    <Object-text x="0.0625in" y="0in" w="1.68in" h="0.5in" justify="Left" valign="Top" auto_shrink="False" a0="1" a1="0" a2="0" a3="1" a4="0" a5="0"><Span color="0x000000ff" font_family="DejaVu Sans Mono" font_size="7" font_weight="Regular" font_italic="False" line_spacing="$line_spacing"><Field name="l1"/><NL/><Field name="l2"/><NL/><Field name="l3"/></Span></Object-text>
    $(barcode_object "$code")
  </Objects>
  <Merge type="Text/Comma/Line1Keys" src="$csv"/>
  <Data/>
</Glabels-document>
XML
}

ms_now() {
    date +%s%N
}

median() {
    printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

pages() {
    pdfinfo "$1" 2> /dev/null | awk '/^Pages:/ { print $2 }'
}

per_record() {
    awk "BEGIN { printf \"%.1f\", $1 / $2 }"
}

# The peak resident memory of a command, in MB; "?" without /usr/bin/time.
peak_mb() {
    if [[ -z $time_v ]]; then
        echo "?"
        return
    fi
    "$time_v" -f '%M' -o "$work/rss" "$@" > /dev/null 2>&1
    awk '{ printf "%.1f", $1 / 1024 }' "$work/rss"
}

summary=()
for records in $sizes; do
    make_records "$records"
    declare -A kadrix_bytes=() glabels_bytes=()
    for code in $codes; do
        make_template "$records" "$code"
        kadrix=("${pin[@]}" env XDG_CONFIG_HOME="$work/config" "$renderer" -q --sheet letter-80
                --code "$code" --from "$work/records-$records" -o "$work/kadrix.pdf")
        glabels=("${pin[@]}" glabels-3-batch -o "$work/glabels.pdf" "$work/labels-$records-$code.glabels")
        kadrix_times=()
        glabels_times=()
        for ((i = 0; i < runs; i++)); do
            start=$(ms_now)
            "${kadrix[@]}"
            kadrix_times+=($(( ($(ms_now) - start) / 1000000 )))
            if [[ -n $peer ]]; then
                start=$(ms_now)
                "${glabels[@]}" > /dev/null 2>&1
                glabels_times+=($(( ($(ms_now) - start) / 1000000 )))
            fi
        done
        kadrix_ms=$(median "${kadrix_times[@]}")
        kadrix_bytes[$code]=$(stat -c %s "$work/kadrix.pdf")
        echo "records: $records, code: $code, runs: $runs"
        echo "  kadrix-labels:   median ${kadrix_ms} ms (runs: ${kadrix_times[*]}), $(pages "$work/kadrix.pdf") pages," \
             "$(per_record "${kadrix_bytes[$code]}" "$records") bytes a record," \
             "peak $(peak_mb "${kadrix[@]}") MB"
        if [[ -n $peer ]]; then
            glabels_ms=$(median "${glabels_times[@]}")
            glabels_bytes[$code]=$(stat -c %s "$work/glabels.pdf")
            echo "  glabels-3-batch: median ${glabels_ms} ms (runs: ${glabels_times[*]}), $(pages "$work/glabels.pdf") pages," \
                 "$(per_record "${glabels_bytes[$code]}" "$records") bytes a record," \
                 "peak $(peak_mb "${glabels[@]}") MB"
            echo "  time: $(awk "BEGIN { printf \"%.1f\", $glabels_ms / ($kadrix_ms > 0 ? $kadrix_ms : 1) }") times faster;" \
                 "bytes: $(awk "BEGIN { printf \"%.2f\", ${kadrix_bytes[$code]} / ${glabels_bytes[$code]} }") of the peer's"
        fi
        if [[ $code != none ]]; then
            line="  $(printf '%-6s %-10s' "$records" "$code") kadrix-labels $(printf '%7s' "$(per_record "${kadrix_bytes[$code]}" "$records")")"
            line+=" ($(printf '%6s' "$(per_record $((kadrix_bytes[$code] - kadrix_bytes[none])) "$records")") the code)"
            if [[ -n $peer ]]; then
                line+="   glabels-3-batch $(printf '%7s' "$(per_record "${glabels_bytes[$code]}" "$records")")"
                line+=" ($(printf '%6s' "$(per_record $((glabels_bytes[$code] - glabels_bytes[none])) "$records")") the code)"
            fi
            summary+=("$line")
        fi
    done
    unset kadrix_bytes glabels_bytes
done
if ((${#summary[@]} > 0)); then
    echo "PDF bytes a record, and the code's own share beyond the records without a code:"
    printf '%s\n' "${summary[@]}"
fi
