#!/bin/sh
# A CUPS backend for the spooler tests: writes each job, byte for byte, to
# job-ID.prn in the folder its device URI names (kadrixcapture:/folder).
# Without arguments it lists itself, as CUPS asks every backend to.
if [ $# -eq 0 ]; then
    echo 'direct kadrixcapture "Unknown" "KADRIX test capture"'
    exit 0
fi
folder=${DEVICE_URI#kadrixcapture:}
part="$folder/job-$1.part"
if [ $# -ge 6 ]; then
    cat "$6" > "$part" || exit 1
else
    cat > "$part" || exit 1
fi
mv "$part" "$folder/job-$1.prn"
