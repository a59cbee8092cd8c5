#!/usr/bin/env bash
# The bash completion of the commands, run by bash itself as bash-completion
# would: the script sourced under each command's name from the build tree's
# share/bash-completion/completions, COMP_WORDS and COMP_CWORD set, the
# command's completion function called, COMPREPLY read. The options offered
# are those each command's --help tells; the values are those the option
# takes (the sheets kadrix-labels --list-sheets lists).
#
#   completion_test.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
completions="$build/share/bash-completion/completions"
bin="$build/bin"
export PATH="$bin:$PATH"

work="$(mktemp -d "${TMPDIR:-/tmp}/kadrix-completion-XXXXXX")"
# The programs print folders as the system resolves them, so the test
# compares with the resolved folder too (TMPDIR may end in / or be a link).
work="$(cd "$work" && pwd -P)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/SLIDES/1999" "$work/prints"
touch "$work/table.csv" "$work/notes.txt" "$work/00000017.350"

failed=0
fail() {
  echo "$1" >&2
  failed=1
}

# The completions, one a line, of the words given (the last one is the word
# being completed), sorted; the script sourced as the first word's file.
complete_words() {
  local command=$1
  (cd "$work" && bash --norc --noprofile -c '
    source "$1/$2"
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    function=$(complete -p "$1" | sed -n "s/.* -F \([^ ]*\) .*/\1/p")
    "$function"
    printf "%s\n" "${COMPREPLY[@]}"' bash "$completions" "$@") | sed '/^$/d' | sort
}

# The options of a command's --help table: the one or two options that
# open each of its lines ("  -o, --output FILE  ...", "      --start N").
help_options() {
  "$@" --help | sed -nE 's/^ +(-[-A-Za-z]+)(, (--[-a-z]+))?.*/\1\n\3/p' | sed '/^$/d' | sort -u
}

expect() {
  local want=$1
  shift
  local got
  got=$(complete_words "$@")
  if [ "$got" != "$(printf '%s\n' $want | sort)" ]; then
    fail "completing \"$*\": expected [$(echo $want | cut -c1-200)], got [$(echo $got | cut -c1-200)]"
  fi
}

# Every option of every command, as its --help tells them.
for command in KADRIX kadrix kadrix-labels kadrix-lp; do
  want=$(help_options "$command")
  got=$(complete_words "$command" - | sort -u)
  if [ "$got" != "$want" ]; then
    fail "$command -<TAB>: the options differ from --help's:
$(diff <(echo "$want") <(echo "$got") | sed -n 's/^[<>]/&/p')"
  fi
done
want=$(help_options kadrix-records)
got=$(for sub in "" export import find; do
  if [ -n "$sub" ]; then complete_words kadrix-records "$sub" -; else complete_words kadrix-records -; fi
done | sort -u)
if [ "$got" != "$want" ]; then
  fail "kadrix-records: the options differ from --help's:
$(diff <(echo "$want") <(echo "$got") | sed -n 's/^[<>]/&/p')"
fi

# The sheets, by whichever way the option is written.
sheets=$(kadrix-labels --list-sheets | awk '{print $1}')
grep -qx letter-80 <<<"$sheets" || fail "kadrix-labels --list-sheets names no letter-80"
expect "$sheets" kadrix-labels --sheet ""
expect "$sheets" kadrix-labels -s ""
expect "letter-80" kadrix-labels -o out.pdf --sheet letter-8
expect "letter-80" kadrix-labels --sheet = letter-8
expect "--sheet=letter-80" kadrix-labels --sheet=letter-8

# Values of the other options, and files and folders where they go.
expect "qr" kadrix-labels --code q
expect "350 220 100" kadrix-labels --list-sheets --fits ""
expect "datamatrix qr code128 none" kadrix-labels --code ""
expect "on off" kadrix-labels --outline = ""
expect "--outline=off --outline=on" kadrix-labels --outline=
expect "1 2 3 4 5 6 7 8 9" kadrix-labels -n ""
expect "SLIDES prints" kadrix-labels --from ""
expect "SLIDES prints table.csv" kadrix-labels --csv ""
expect "SLIDES/1999" kadrix-labels --each SLIDES/
expect "--scale --sheet --start" kadrix-labels --s
expect "export import find" kadrix-records ""
expect "350 220 100" kadrix-records import table.csv --format ""
expect "SLIDES prints" kadrix-records export ""
expect "SLIDES prints table.csv" kadrix-records import ""
expect "SLIDES prints" kadrix-records import table.csv --to ""
expect "SLIDES prints" kadrix-records find ""
expect "" kadrix-records find SLIDES ""
expect "--dry-run" kadrix-records import table.csv --d
expect "hold immediate" kadrix-lp -H ""
expect "--help --version" KADRIX --
expect "--help --version" kadrix --

# Each command's file names its completion.
for command in KADRIX kadrix kadrix-labels kadrix-records kadrix-lp; do
  if ! bash --norc --noprofile -c 'source "$1/$2" && complete -p "$2"' bash "$completions" \
    "$command" >/dev/null 2>&1; then
    fail "$completions/$command gives $command no completion"
  fi
done
exit "$failed"
