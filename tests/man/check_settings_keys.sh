#!/usr/bin/env bash
# Every key the PC settings parser knows (its table of keys in
# platform/settings/pc_settings.cpp) is described in its section of
# kadrix-pc.conf(5), of docs/pc-settings.md and of the example pc.conf, so
# that a key added to the parser cannot go undocumented.
set -euo pipefail
source_dir=$1
parser="$source_dir/platform/settings/pc_settings.cpp"
man="$source_dir/man/kadrix-pc.conf.5.scd"
guide="$source_dir/docs/pc-settings.md"
example="$source_dir/packaging/pc.conf"

keys=$(sed -n 's/^ *{Section::\([a-z]*\), "\([a-z_-]*\)", &SettingsParser::.*/\1 \2/p' "$parser")
if ! grep -q '^printer destination$' <<<"$keys"; then
  echo "the table of keys in $parser is not where this test looks for it:" >&2
  echo "$keys" >&2
  exit 1
fi

# The lines of one section: from the line that is its heading (a regular
# expression) to the next heading of that kind.
section() {
  local file=$1 heading=$2 next=$3
  awk -v heading="$heading" -v next_heading="$next" '
    $0 ~ heading { inside = 1; next }
    inside && $0 ~ next_heading { inside = 0 }
    inside { print }' "$file"
}

failed=0
missing() {
  echo "[$1] $2 is not described in $3" >&2
  failed=1
}
# grep reads the whole section (no -q): with pipefail, a grep that stopped at
# its first match would end awk with SIGPIPE and fail the pipeline.
while read -r name key; do
  section "$man" "^# \\[$name\\]" '^# ' | grep "^\\*$key =" >/dev/null ||
    missing "$name" "$key" "$man (a line \"*$key = ...\")"
  section "$guide" "^## \\[$name\\]" '^## ' | grep -E "\`$key( =|\`)" >/dev/null ||
    missing "$name" "$key" "$guide (\`$key\`)"
  section "$example" "^\\[$name\\]" '^\[' | grep -E "^#?$key = " >/dev/null ||
    missing "$name" "$key" "$example (a line \"#$key = ...\")"
done <<<"$keys"
exit "$failed"
