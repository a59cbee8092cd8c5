#!/usr/bin/env bash
# What scripts/start builds: the target kadrix_system of the programs preset,
# configured (not built) in a tree of its own and read from its build graph.
# It holds what a print needs with `sheet = letter-80` in the PC settings
# (KADRIX, 350, the PDF filter, the screen libraries, the sheet), the tools,
# the lower-case command, the completion and, where scdoc is installed, the
# manual pages; and it leaves out nothing else the preset builds by default.
#
#   start_build_test.sh SOURCE_DIR CMAKE NINJA
set -euo pipefail
source_dir="$1"
cmake="$2"
ninja="$3"

work="$(mktemp -d "${TMPDIR:-/tmp}/kadrix-start-build-XXXXXX")"
# The programs print folders as the system resolves them, so the test
# compares with the resolved folder too (TMPDIR may end in / or be a link).
work="$(cd "$work" && pwd -P)"
trap 'rm -rf "$work"' EXIT
tree="$work/programs"
if ! (cd "$source_dir" && "$cmake" --preset programs -B "$tree" -DCMAKE_MAKE_PROGRAM="$ninja") \
  >"$work/configure.log" 2>&1; then
  cat "$work/configure.log" >&2
  echo "configuring the programs preset failed" >&2
  exit 1
fi

# The files a target builds, as its build graph names them (relative to the
# tree), in the installed layout's folders only.
built_by() {
  "$ninja" -C "$tree" -t graph "$1" | sed -n 's/.*label="\([^"]*\)".*/\1/p' |
    grep -E '^(bin|libexec|share)/' | sort -u
}
built_by kadrix_system >"$work/system"
built_by all >"$work/all"

failed=0
needed=(
  bin/KADRIX libexec/kadrix/350 libexec/kadrix/220 libexec/kadrix/100 libexec/kadrix/HELP
  libexec/kadrix/kadrix-pdf share/kadrix/libraries/KADRIX/KADRIX.screen
  share/kadrix/sheets/letter-80.sheet share/kadrix/sheets/a4-80.sheet
  bin/kadrix-labels bin/kadrix-records bin/kadrix-lp bin/kadrix
  share/bash-completion/completions/kadrix share/bash-completion/completions/kadrix-labels
)
if command -v scdoc >/dev/null; then
  needed+=(share/man/man1/KADRIX.1.gz share/man/man1/kadrix.1.gz
    share/man/man5/kadrix-pc.conf.5.gz share/man/man1/kadrix-labels.1.gz)
fi
for file in "${needed[@]}"; do
  if ! grep -qxF "$file" "$work/system"; then
    echo "kadrix_system does not build $file" >&2
    failed=1
  fi
done
if ! diff -u "$work/all" "$work/system" >"$work/difference"; then
  echo "the programs preset builds more than kadrix_system (+) or less (-):" >&2
  cat "$work/difference" >&2
  failed=1
fi
if grep -E '_test$|_bench$' "$work/system" >&2; then
  echo "kadrix_system builds tests or benchmarks" >&2
  failed=1
fi
exit "$failed"
