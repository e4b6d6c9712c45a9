#!/usr/bin/env bash
# Fails when the library's objects use stdio output, end the process, or hold a dynamic
# initialiser. Usage: library_symbols.sh NM OBJECT...
set -euo pipefail
nm_tool=$1
shift
(($# > 0)) || { echo "library_symbols: no objects given"; exit 1; }

symbols=$("$nm_tool" -A "$@")
# Calls that write to a standard stream or end the process. snprintf and sscanf, which only
# format in memory, are the library's to use.
forbidden='printf|fprintf|vprintf|vfprintf|puts|fputs|putchar|fputc|putc|fwrite|fflush|perror|'
forbidden+='exit|_exit|_Exit|quick_exit|abort|__assert_fail|stdout|stderr|write|'
forbidden+='_ZSt4cout|_ZSt4cerr|_ZSt4clog'
calls=$(grep -E " U (${forbidden})(@.*)?$" <<<"$symbols" || true)
initialisers=$(grep -E '_GLOBAL__sub_I' <<<"$symbols" || true)
if [[ -n $calls || -n $initialisers ]]; then
  [[ -n $calls ]] && printf 'library_symbols: the library calls what only the entry point may:\n%s\n' "$calls"
  [[ -n $initialisers ]] && printf 'library_symbols: dynamic initialisers:\n%s\n' "$initialisers"
  exit 1
fi
defined=$(grep -cE ' [TtDdRrBb] ' <<<"$symbols")
echo "library_symbols: $# objects, $defined symbols defined, none forbidden"
