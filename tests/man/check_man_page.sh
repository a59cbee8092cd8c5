#!/bin/sh
# Renders one manual page with groff's man macros and every warning on;
# fails, showing them, when groff says anything at all.
set -u
page=$1
if [ ! -s "$page" ]; then
    echo "no manual page $page" >&2
    exit 1
fi
warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z "$page" 2>&1)
status=$?
if [ "$status" -ne 0 ] || [ -n "$warnings" ]; then
    echo "groff on $page (status $status):" >&2
    echo "$warnings" >&2
    exit 1
fi
