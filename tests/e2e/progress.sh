#!/usr/bin/env bash
# --progress: the output is the same byte for byte with it; =always draws a line on
# standard error that ends with a line feed and names the share of a file done; without a
# terminal on standard error, --progress draws nothing.
#
#     progress.sh ZWVX
set -u
zwvx=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for _ in $(seq 3000); do echo "hangug mal-i Seoul-eun [English] dosi-ida"; done > "$work/text"
failures=0
for jobs in --jobs=1 "--jobs=3 --block-size=4096"; do
  # shellcheck disable=SC2086
  "$zwvx" $jobs < "$work/text" > "$work/plain" 2>&1
  # shellcheck disable=SC2086
  "$zwvx" $jobs --progress=always < "$work/text" > "$work/shown" 2> "$work/err"
  cmp -s "$work/plain" "$work/shown" || { echo "progress: $jobs: the output differs"; failures=$((failures + 1)); }
  last=$(tr '\r' '\n' < "$work/err" | tail -n 1)
  [[ $last == *" of "*"(100%)"*"/s"* && $(tail -c 1 "$work/err" | od -An -c | tr -d ' ') == '\n' ]] ||
    { echo "progress: $jobs: the line was $(cat -A "$work/err" | tail -c 200)"; failures=$((failures + 1)); }
  # shellcheck disable=SC2086
  "$zwvx" $jobs --progress < "$work/text" 2> "$work/quiet" > /dev/null
  [[ ! -s $work/quiet ]] || { echo "progress: $jobs: drawn where no terminal reads it"; failures=$((failures + 1)); }
done
((failures == 0)) || exit 1
echo "progress: all passed"
