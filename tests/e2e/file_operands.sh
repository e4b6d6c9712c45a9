#!/usr/bin/env bash
# Files named after "--" and --output=FILE: a table of cases, each with its arguments, its
# standard input, and the standard output, standard error and status it must give; then
# the output file's cases, which look at the file afterwards.
#
#     file_operands.sh ZWVX
set -u
zwvx=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
printf 'hangug\nmal' > a.zw    # its last line has no line feed
printf 'i\ndosi\n' > b.zw
printf 'han\n' > ./-x
printf '%8000s\n' '' | tr ' ' a > long.zw
mkdir folder
failures=0

# check NAME ARGS STDIN STDOUT STDERR STATUS: ARGS split at blanks; \n in the texts.
check() {
  local name=$1 args=$2 input=$3 expected_out=$4 expected_err=$5 expected_status=$6
  local out err status
  # shellcheck disable=SC2086
  printf '%b' "$input" | "$zwvx" $args >"$work/out" 2>"$work/err"
  status=$?
  out=$(cat "$work/out"; printf .)
  out=${out%.}
  err=$(cat "$work/err")
  local expected
  expected=$(printf '%b.' "$expected_out")
  if [[ $out != "${expected%.}" || $err != "$(printf '%b' "$expected_err")" ||
        $status != "$expected_status" ]]; then
    printf 'file_operands: %s (%s): status %s, out %q, err %q\n' "$name" "$args" "$status" "$out" "$err"
    failures=$((failures + 1))
  fi
}

check "files in turn, joined as cat joins them" "-- a.zw b.zw" "" \
  "[han-guk]\n[ma-ri]\n[do-si]\n" "" 0
check "a missing file between two good ones" "-- a.zw missing b.zw" "" \
  "[han-guk]\n[ma-ri]\n[do-si]\n" "zwvx: missing: No such file or directory" 1
check "standard input twice: read once" "-- - a.zw -" "seoul\n" \
  "[seo-ul]\n[han-guk]\n[mal]\n" "" 0
check "a folder is reported and skipped" "-- folder b.zw" "" \
  "[i]\n[do-si]\n" "zwvx: folder: Is a directory" 1
check "after --, a name that begins with - is a file" "-- -x" "" "[han]\n" "" 0
check "the options before -- apply to every file" "-capoff -optthru -- a.zw" "" \
  "//capoff\n[han-guk]\n[mal]\n" "" 0
check "-- alone: standard input, as with no file" "--" "seoul\n" "[seo-ul]\n" "" 0
check "without --, a name is refused as it always was" "a.zw" "" "" "no <filename> accepted" 1
check "a fatal error in a file ends the run at once, after the messages of the files before" \
  "-- missing a.zw long.zw b.zw" "" "[han-guk]\n" \
  "zwvx: missing: No such file or directory\nline #2 too long" 1
check "the files on several jobs in small blocks" "--jobs=3 --block-size=4 -- b.zw a.zw b.zw" "" \
  "[i]\n[do-si]\n[han-guk]\n[ma-ri]\n[do-si]\n" "" 0

# --output=FILE: written whole where the run ends well, left as it was where it does not.
check "the output goes to the file" "--output=out.vx -- a.zw" "" "" "" 0
[[ $(cat out.vx) == $'[han-guk]\n[mal]' ]] || { echo "file_operands: out.vx holds $(cat out.vx)"; failures=$((failures + 1)); }
printf 'kept\n' > kept.vx
chmod 640 kept.vx
check "a failed run leaves the file as it was" "--output=kept.vx -- missing" "" "" \
  "zwvx: missing: No such file or directory" 1
[[ $(cat kept.vx) == kept ]] || { echo "file_operands: kept.vx was changed"; failures=$((failures + 1)); }
check "a line too long leaves the file as it was" "--output=kept.vx" \
  "han\n$(printf 'a%.0s' {1..8000})\n" "" "line #2 too long" 1
[[ $(cat kept.vx) == kept ]] || { echo "file_operands: kept.vx was changed"; failures=$((failures + 1)); }
check "the file keeps its mode" "--output=kept.vx" "dosi\n" "" "" 0
[[ $(cat kept.vx) == "[do-si]" && $(stat -c %a kept.vx) == 640 ]] ||
  { echo "file_operands: kept.vx: $(cat kept.vx), mode $(stat -c %a kept.vx)"; failures=$((failures + 1)); }
check "an input file that is the output is refused before anything is read" \
  "--output=a.zw -- b.zw a.zw" "" "" "zwvx: a.zw: input file is output file" 1
"$zwvx" --output=b.zw < b.zw 2>"$work/err"
[[ $? == 1 && $(cat "$work/err") == "zwvx: b.zw: input file is output file" && $(cat b.zw) == $'i\ndosi' ]] ||
  { echo "file_operands: standard input that is the output: $(cat "$work/err")"; failures=$((failures + 1)); }
check "an output in a folder that does not exist" "--output=nowhere/out.vx" "han\n" "" \
  "zwvx: nowhere/out.vx: No such file or directory" 1
leftovers=$(find . -name '.*zwvx-*' | head -3)
[[ -z $leftovers ]] || { echo "file_operands: temporary files left: $leftovers"; failures=$((failures + 1)); }

if ((failures > 0)); then
  echo "file_operands: $failures failed"
  exit 1
fi
echo "file_operands: all passed"
