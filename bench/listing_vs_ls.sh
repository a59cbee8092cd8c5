#!/usr/bin/env bash
# Times ls on the folder that listing_bench lists (100,000 data files in
# /tmp/kadrix-listing-bench), for comparison with BM_ListAllDataFilesIntoWindow.
# ls -C sorts the names and lays them out in columns of the given width, the
# same work as the listing into the window; ls -f only reads the folder.
set -euo pipefail

folder=/tmp/kadrix-listing-bench
runs=${RUNS:-10}

if [[ ! -e $folder/.complete ]]; then
    mkdir -p "$folder"
    (cd "$folder" && seq -f '%08g.350' 0 99999 | xargs touch)
    echo 100000 > "$folder/.complete"
fi

time_ms() {
    local start end
    start=$(date +%s%N)
    for ((i = 0; i < runs; i++)); do
        "$@" > /dev/null
    done
    end=$(date +%s%N)
    echo $(( (end - start) / runs / 1000000 ))
}

echo "ls -C -w 68 (LC_ALL=C): $(time_ms env LC_ALL=C ls -C -w 68 "$folder") ms per run"
echo "ls -C -w 68 (locale):   $(time_ms ls -C -w 68 "$folder") ms per run"
echo "ls -f:                  $(time_ms ls -f "$folder") ms per run"
