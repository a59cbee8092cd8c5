#!/usr/bin/env bash
# scripts/start on a broken build: a copy of the source tree with one
# header made unbuildable and the package installation left out. The
# compiler's error must be shown, the status must not be 0, and KADRIX must
# not start (no line about drive C:, no data folder made). A data folder
# that does not exist is refused before anything is built.
set -euo pipefail
source_dir="$1"

work="$(mktemp -d "${TMPDIR:-/tmp}/kadrix-start-test-XXXXXX")"
# The programs print folders as the system resolves them, so the test
# compares with the resolved folder too (TMPDIR may end in / or be a link).
work="$(cd "$work" && pwd -P)"
trap 'rm -rf "$work"' EXIT
tree="$work/tree"
mkdir -p "$tree"
if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
  git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
    tar -C "$source_dir" --no-recursion --ignore-failed-read --null -cf - -T - |
    tar -C "$tree" -xf -
else
  (cd "$source_dir" && tar -cf - --exclude=./build .) | tar -C "$tree" -xf -
fi
printf '#!/bin/sh\nexit 0\n' >"$tree/scripts/install-deps.sh"
echo '#error deliberately broken to see scripts/start fail' >>"$tree/platform/failure.h"

failed=0
status=0
HOME="$work/home" bash "$tree/scripts/start" "$work/missing" >"$work/out" 2>&1 </dev/null ||
  status=$?
if [ "$status" -ne 2 ] || ! grep -q "there is no folder $work/missing" "$work/out" ||
  [ -e "$tree/build" ]; then
  echo "a missing data folder is not refused before the build (status $status):" >&2
  cat "$work/out" >&2
  failed=1
fi

status=0
HOME="$work/home" bash "$tree/scripts/start" >"$work/out" 2>&1 </dev/null || status=$?
if [ "$status" -eq 0 ]; then
  echo "scripts/start succeeded on a broken build" >&2
  failed=1
fi
if ! grep -q 'error: #error deliberately broken' "$work/out"; then
  echo "the compiler's error is not shown" >&2
  failed=1
fi
if grep -q 'drive C:' "$work/out" || [ -e "$work/home/kadrix" ]; then
  echo "KADRIX was started after a failed build" >&2
  failed=1
fi
if [ "$failed" -ne 0 ]; then
  echo "--- output of scripts/start (status $status):" >&2
  cat "$work/out" >&2
  exit 1
fi
