#!/usr/bin/env bash
# Installs the built tree into a scratch prefix, then builds a program outside the tree
# against it, once through the CMake package and once through pkg-config, and runs both.
#
#     check.sh BUILD_DIR
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

cmake --install "$build" --prefix "$work/prefix" > /dev/null
check() {  # name, program
  local out
  out=$(printf 'hangug mal\nHAN\x81\x82 KBS\n' | "$2" -capoff)
  if [[ "$out" == $'//capoff\n[han-guk] [mal]\n[han]\x81\x82 KBS' ]]; then
    echo "ok: $1"
  else
    echo "FAIL: $1: $(printf '%q' "$out")"
    failures=$((failures + 1))
  fi
  if "$2" -nosuch 2> "$work/err" < /dev/null || [[ "$(cat "$work/err")" != 'unknown or illegal option "nosuch"' ]]; then
    echo "FAIL: $1: a bad option: $(cat "$work/err")"
    failures=$((failures + 1))
  fi
}

cmake -S "$here" -B "$work/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" > /dev/null
cmake --build "$work/cmake" > /dev/null
check "find_package(zwvx CONFIG)" "$work/cmake/hello"

pc_dir=$(dirname "$(find "$work/prefix" -name zwvx.pc)")
# shellcheck disable=SC2046
c++ -std=c++20 "$here/hello.cpp" -o "$work/hello-pc" \
  $(PKG_CONFIG_PATH="$pc_dir" pkg-config --static --cflags --libs zwvx)
# The file names no path of the machine it was built on.
if grep -q '/usr/\|\.a\b' "$pc_dir/zwvx.pc"; then
  echo "package: zwvx.pc names a path of this machine:"; cat "$pc_dir/zwvx.pc"
  failures=$((failures + 1))
fi
check "pkg-config zwvx" "$work/hello-pc"

exit $((failures > 0))
