#!/usr/bin/env bash
# The jamo table between its markers in the README and in the manual page is what
# jamo_table prints: regenerate it with `jamo_table > table` (`--roff` for the manual page)
# and paste it between the markers.
#
#   jamo_table_in_docs.sh JAMO_TABLE README MANUAL
set -euo pipefail
jamo_table=$1 readme=$2 manual=$3
status=0
# The lines strictly between the two marker lines of `file`.
between() { sed -n "/$2/,/$3/p" "$1" | sed '1d;$d'; }
if ! diff <("$jamo_table") <(between "$readme" '<!-- jamo table -->' '<!-- end of jamo table -->'); then
  echo "jamo_table_in_docs: the README's table is not the jamo tables' (above: what differs)"
  status=1
fi
if ! diff <("$jamo_table" --roff) <(between "$manual" '^\.\\" jamo table$' '^\.\\" end of jamo table$'); then
  echo "jamo_table_in_docs: the manual page's table is not the jamo tables'"
  status=1
fi
exit $status
