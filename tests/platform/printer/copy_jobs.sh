#!/bin/sh
# A spooler for the printer tests: each job (its standard input) becomes the
# next file job0, job1, ... in the folder $1.
n=$(ls "$1" | wc -l)
exec cat > "$1/job$n"
