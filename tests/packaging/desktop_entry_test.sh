#!/usr/bin/env bash
# The desktop entry's command, run as a desktop would run it (its Exec line
# unescaped and split by the rules of desktop entries, which are the shell's
# double quotes) with stand-ins for the terminals and KADRIX: it makes
# ~/kadrix, starts x-terminal-emulator at 80 x 25 there, else xterm, and the
# terminal's KADRIX; a KADRIX that fails leaves its message on the screen
# until Enter.
#
#   desktop_entry_test.sh DESKTOP_FILE
set -euo pipefail
entry="$1"

work="$(mktemp -d "${TMPDIR:-/tmp}/kadrix-desktop-XXXXXX")"
# The programs print folders as the system resolves them, so the test
# compares with the resolved folder too (TMPDIR may end in / or be a link).
work="$(cd "$work" && pwd -P)"
trap 'rm -rf "$work"' EXIT

failed=0
fail() {
  echo "$1" >&2
  failed=1
}

exec_line="$(sed -n 's/^Exec=//p' "$entry")"
grep -qx 'Terminal=false' "$entry" || fail "the entry must not open a terminal of its own"
# The string's escapes (\\ for \), then the words as the shell splits them
# inside and outside double quotes.
unescaped="${exec_line//\\\\/\\}"
eval "words=($unescaped)"

# A terminal that notes how it was started and runs its -e command.
stand_in_terminal() {
  cat >"$1" <<'EOF2'
#!/bin/sh
{ echo "$(basename "$0") in $(pwd)"; echo "$@"; } >>"$KADRIX_TEST_LOG"
while [ $# -gt 0 ] && [ "$1" != "-e" ]; do shift; done
shift
exec "$@"
EOF2
  chmod +x "$1"
}
run_entry() {
  rm -f "$work/log"
  (HOME="$work/home" PATH="$1:/usr/bin:/bin" KADRIX_TEST_LOG="$work/log" "${words[@]}" \
    <<<"" >"$work/out" 2>&1) || true
}

mkdir -p "$work/both" "$work/xterm-only"
stand_in_terminal "$work/both/x-terminal-emulator"
stand_in_terminal "$work/both/xterm"
stand_in_terminal "$work/xterm-only/xterm"
for folder in both xterm-only; do
  cat >"$work/$folder/KADRIX" <<'EOF2'
#!/bin/sh
echo "KADRIX in $(pwd)" >>"$KADRIX_TEST_LOG"
EOF2
  chmod +x "$work/$folder/KADRIX"
done

run_entry "$work/both"
expected="x-terminal-emulator in $work/home/kadrix"
[ "$(sed -n 1p "$work/log" 2>/dev/null)" = "$expected" ] || fail "not \"$expected\""
grep -q -- '^-geometry 80x25 -e ' "$work/log" || fail "the terminal is not asked for 80 x 25"
grep -qx "KADRIX in $work/home/kadrix" "$work/log" || fail "KADRIX did not run in ~/kadrix"
if grep -q 'Press Enter' "$work/out"; then
  fail "the window waits after KADRIX ended well"
fi

run_entry "$work/xterm-only"
expected="xterm in $work/home/kadrix"
[ "$(sed -n 1p "$work/log" 2>/dev/null)" = "$expected" ] || fail "without x-terminal-emulator, not \"$expected\""
grep -q -- '^-geometry 80x25 -e ' "$work/log" || fail "xterm is not asked for 80 x 25"

# A KADRIX that cannot start: its message, then the wait for Enter.
printf '#!/bin/sh\necho "KADRIX: the settings are wrong" >&2\nexit 2\n' >"$work/both/KADRIX"
run_entry "$work/both"
grep -q 'KADRIX: the settings are wrong' "$work/out" || fail "KADRIX's message is not shown"
grep -q 'Press Enter to close this window' "$work/out" || fail "the window does not wait after a failure"

if [ "$failed" -ne 0 ]; then
  echo "--- the command: ${words[*]}" >&2
  cat "$work/log" "$work/out" >&2 2>/dev/null || true
  exit 1
fi
