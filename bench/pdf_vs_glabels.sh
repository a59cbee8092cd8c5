#!/usr/bin/env bash
# Renders the same 1,000 records to PDF with kadrix-labels (1,000 saved .350
# data files) and with glabels-3-batch (a CSV merge of the same records onto
# a comparable template: the 1 7/8 by 2 inch strip of labels A to D, twelve
# lines of DejaVu Sans Mono at 17.1 characters and 6 lines an inch, and the
# four cut outlines), each RUNS times, alternating; prints both medians and
# the ratio. glabels-3-batch comes from Debian's glabels package, which the
# build does not need: install it by hand to run this.
#
# Usage: bench/pdf_vs_glabels.sh [BUILD_DIR]   (default build/release)
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$repo/build/release}
renderer=$build/bin/kadrix-labels
records=1000
runs=${RUNS:-5}

if [[ ! -x $renderer ]]; then
    echo "no $renderer: build the kadrix-labels target first" >&2
    exit 1
fi
if ! command -v glabels-3-batch > /dev/null; then
    echo "glabels-3-batch is not installed (Debian package glabels)" >&2
    exit 1
fi

work=$(mktemp -d /tmp/kadrix-pdf-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/records" "$work/config"

# The records: 350, label size 2, all four labels, twelve fields.
{
    echo "acc,f2,f3,f4,f5,f6,f7,f8,f9,f10,f11,f12"
    for ((n = 1; n <= records; n++)); do
        acc=$(printf '%08d' "$n")
        fields="$acc,MOUNTAIN LAKE $n,SUMMER 1987,ROLL 4 FRAME $((n % 36)),KODACHROME 64"
        fields+=",NIKON F2 50MM,F 8 1/125,ALPINE MEADOW,WEST RIDGE,LATE LIGHT"
        fields+=",COLLECTION A. SMITH,BOX $((n / 100))"
        printf '%s,4,2,SET 4\r\n' "$fields" > "$work/records/$acc.350"
        echo "$fields"
    done
} > "$work/records.csv"

# glabels spaces lines of 7-point DejaVu Sans Mono 12 points apart (6 lines an
# inch) at this line spacing, as pdftotext -bbox measures its output.
line_spacing=1.7333
{
    cat <<XML
<?xml version="1.0"?>
<Glabels-document xmlns="http://glabels.org/xmlns/3.0/">
  <Template brand="KADRIX" part="350-2" size="Other" width="1.875in" height="2in" description="35mm slide labels A to D">
    <Meta category="label"/>
    <Label-rectangle id="0" width="1.875in" height="2in" round="0in" x_waste="0in" y_waste="0in">
      <Markup-margin size="0in"/>
      <Layout nx="1" ny="1" x0="0in" y0="0in" dx="1.875in" dy="2in"/>
    </Label-rectangle>
  </Template>
  <Objects id="0" rotate="False">
XML
    for top in 0 0.5 1 1.5; do  # the cut outline of labels A to D
        echo "    <Object-box x=\"0in\" y=\"${top}in\" w=\"1.875in\" h=\"0.5in\" line_width=\"0.25\" line_color=\"0x000000ff\" fill_color=\"0x00000000\" a0=\"1\" a1=\"0\" a2=\"0\" a3=\"1\" a4=\"0\" a5=\"0\"/>"
    done
    echo -n '    <Object-text x="0.0625in" y="0in" w="1.8in" h="2in" justify="Left" valign="Top" auto_shrink="False" a0="1" a1="0" a2="0" a3="1" a4="0" a5="0">'
    echo -n "<Span color=\"0x000000ff\" font_family=\"DejaVu Sans Mono\" font_size=\"7\" font_weight=\"Regular\" font_italic=\"False\" line_spacing=\"$line_spacing\">"
    echo -n '<Field name="acc"/> - SET 4'
    for f in 2 3 4 5 6 7 8 9 10 11 12; do
        echo -n "<NL/><Field name=\"f$f\"/>"
    done
    cat <<XML
</Span>
    </Object-text>
  </Objects>
  <Merge type="Text/Comma/Line1Keys" src="$work/records.csv"/>
  <Data/>
</Glabels-document>
XML
} > "$work/labels.glabels"

ms_now() {
    date +%s%N
}

kadrix_times=()
glabels_times=()
for ((i = 0; i < runs; i++)); do
    start=$(ms_now)
    XDG_CONFIG_HOME=$work/config "$renderer" -q --from "$work/records" -o "$work/kadrix.pdf"
    kadrix_times+=($(( ($(ms_now) - start) / 1000000 )))

    start=$(ms_now)
    glabels-3-batch -o "$work/glabels.pdf" "$work/labels.glabels" > /dev/null 2>&1
    glabels_times+=($(( ($(ms_now) - start) / 1000000 )))
done

median() {
    printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

pages() {
    pdfinfo "$1" 2> /dev/null | awk '/^Pages:/ { print $2 }'
}

kadrix_ms=$(median "${kadrix_times[@]}")
glabels_ms=$(median "${glabels_times[@]}")
echo "records: $records, runs: $runs"
echo "kadrix-labels:   median ${kadrix_ms} ms (runs: ${kadrix_times[*]}), $(pages "$work/kadrix.pdf") pages"
echo "glabels-3-batch: median ${glabels_ms} ms (runs: ${glabels_times[*]}), $(pages "$work/glabels.pdf") pages"
echo "ratio: $(awk "BEGIN { printf \"%.1f\", $glabels_ms / ($kadrix_ms > 0 ? $kadrix_ms : 1) }") times faster"
