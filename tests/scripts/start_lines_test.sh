#!/usr/bin/env bash
# What scripts/start says around the build and around KADRIX, without a real
# build: a copy of the script whose package installation does nothing and
# whose cmake (first on the PATH) only puts a KADRIX into build/programs/bin.
# That KADRIX is the real one of this build, which reads the PC settings for
# the lines before the start; with no controlling terminal (setsid) it ends
# at once, and the drive line must come again after it. A stand-in KADRIX
# then shows that it gets the script's standard input, SIGINT and SIGQUIT
# as a start from the shell would, and a SIGTERM sent to the script.
#
#   start_lines_test.sh SOURCE_DIR KADRIX
set -euo pipefail
source_dir="$1"
real_kadrix="$2"

work="$(mktemp -d "${TMPDIR:-/tmp}/kadrix-start-lines-XXXXXX")"
# The programs print folders as the system resolves them, so the test
# compares with the resolved folder too (TMPDIR may end in / or be a link).
work="$(cd "$work" && pwd -P)"
script=""
# The session of the last script run in the background (its process group)
# goes with the test, whatever it left running. It may be gone
# already, which is no failure.
trap '[ -z "$script" ] || { kill -KILL -- "-$script" 2>/dev/null || true; }; rm -rf "$work"' EXIT
tree="$work/tree"
mkdir -p "$tree/scripts" "$work/fake" "$work/home" "$work/config" "$work/state"
cp "$source_dir/scripts/start" "$tree/scripts/start"
printf '#!/bin/sh\nexit 0\n' >"$tree/scripts/install-deps.sh"
cat >"$work/fake/cmake" <<'EOF'
#!/bin/sh
# Configuring does nothing; the build links the KADRIX under test.
if [ "$1" = "--build" ]; then
  mkdir -p build/programs/bin
  ln -sf "$KADRIX_UNDER_TEST" build/programs/bin/KADRIX
fi
exit 0
EOF
chmod +x "$work/fake/cmake"

failed=0
fail() {
  echo "$1" >&2
  failed=1
}

# Runs the script in a session of its own, its output into $work/out, its
# status into $status.
start() {
  status=0
  env -i PATH="$work/fake:$PATH" HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
    XDG_CONFIG_DIRS="$work/nowhere" XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state" \
    TERM=xterm KADRIX_UNDER_TEST="${KADRIX_UNDER_TEST:-$real_kadrix}" \
    setsid -w bash "$tree/scripts/start" "$@" >"$work/out" 2>&1 </dev/null || status=$?
}

expect_line() {
  grep -qxF -- "$1" "$work/out" || fail "no line \"$1\""
}

show() {
  if [ "$failed" -ne 0 ]; then
    echo "--- output of scripts/start ($1, status $status):" >&2
    cat "$work/out" >&2
    exit 1
  fi
}

# The defaults: drive C: is ~/kadrix, the labels go to the printer file;
# the first build says how long it takes.
start
grep -q '^scripts/start: building the system in build/programs; the first time takes about' \
  "$work/out" || fail "the first build does not say how long it takes"
expect_line "scripts/start: drive C: is $work/home/kadrix"
expect_line "scripts/start: labels print to the file $work/data/kadrix/printer.prn, each print run appended"
[ -d "$work/home/kadrix" ] || fail "~/kadrix was not made"
grep -q '^KADRIX: cannot open the terminal' "$work/out" || fail "KADRIX did not run"
[ "$(tail -1 "$work/out")" = "scripts/start: drive C: is $work/home/kadrix" ] ||
  fail "the drive line does not come again after KADRIX"
[ "$status" -eq 2 ] || fail "the status is not KADRIX's (2)"
show "the defaults"

# Drive C: and a PDF printer on a sheet from the PC settings; a later build
# says it builds only what changed.
touch "$tree/build/programs/.ninja_log"
mkdir -p "$work/config/kadrix" "$work/collection"
printf '[drives]\nC = %s\n[printer]\ndestination = pdf %s\nsheet = letter-80\n' \
  "$work/collection" "$work/pdf" >"$work/config/kadrix/pc.conf"
start
expect_line "scripts/start: building what changed in build/programs"
expect_line "scripts/start: drive C: is $work/collection (set in $work/config/kadrix/pc.conf)"
expect_line "scripts/start: labels print to the sheet letter-80, one PDF file per sheet in the folder $work/pdf (a part-filled one when a program ends), the next label on position 1 (kept in $work/state/kadrix/sheet-positions)"
show "C: and the printer set"

# A settings file with an error: no lines of ours, KADRIX names the error.
printf '[printer]\ndestination = lpr\n' >"$work/config/kadrix/pc.conf"
start
if grep -q 'drive C:\|labels print to' "$work/out"; then
  fail "lines about drive C: or the labels from a settings file with an error"
fi
grep -q "^KADRIX: $work/config/kadrix/pc.conf, line 2: unknown printer destination" "$work/out" ||
  fail "KADRIX does not name the error"
[ "$status" -eq 2 ] || fail "the status is not KADRIX's (2)"
show "a settings file with an error"
rm "$work/config/kadrix/pc.conf"

# A stand-in KADRIX: --help as the real one, else it notes what it was
# given and waits for a signal.
cat >"$work/fake/stand-in" <<EOF
#!/usr/bin/env bash
if [ "\${1-}" = "--help" ]; then
  exec "$real_kadrix" --help
fi
grep '^SigIgn:' /proc/self/status >"$work/ignored"
readlink /proc/self/fd/0 >"$work/input"
trap 'echo TERM >"$work/got"; kill "\$sleeper"; exit 143' TERM
sleep 60 &
sleeper=\$!
touch "$work/running"
wait "\$sleeper"
EOF
chmod +x "$work/fake/stand-in"
echo "keys" >"$work/keys"
env -i PATH="$work/fake:$PATH" HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
  XDG_CONFIG_DIRS="$work/nowhere" XDG_DATA_HOME="$work/data" TERM=xterm \
  KADRIX_UNDER_TEST="$work/fake/stand-in" \
  setsid bash "$tree/scripts/start" >"$work/out" 2>&1 <"$work/keys" &
script=$!
for _ in $(seq 600); do
  [ -e "$work/running" ] && break
  sleep 0.1
done
status=0
if [ -e "$work/running" ]; then
  kill -TERM "$script"
  wait "$script" || status=$?
else
  kill -KILL "$script"
  fail "the stand-in KADRIX did not start"
fi
[ "$(cat "$work/got" 2>/dev/null)" = "TERM" ] || fail "SIGTERM to the script did not reach KADRIX"
[ "$status" -eq 143 ] || fail "the status is not KADRIX's (143)"
[ "$(tail -1 "$work/out")" = "scripts/start: drive C: is $work/home/kadrix" ] ||
  fail "the drive line does not come after KADRIX ended by a signal"
[ "$(cat "$work/input")" = "$work/keys" ] || fail "KADRIX's standard input is $(cat "$work/input")"
ignored=$((16#$(awk '{print $2}' "$work/ignored")))
[ $((ignored & 6)) -eq 0 ] || fail "KADRIX starts with SIGINT or SIGQUIT ignored ($(cat "$work/ignored"))"
show "a stand-in KADRIX and SIGTERM"
