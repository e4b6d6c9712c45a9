#!/usr/bin/env bash
# Faults at the edge of the process, run against the built program: a full and a closed
# standard output, a directory as standard input, a reader that stops early, a long input,
# every byte value at every position of a short line. Options after the program's path are
# given to every run.
set -u
zwvx=$1
shift
options=("$@")  # the run's options, such as the number of jobs
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

check() {  # name, expected, actual
  if [[ "$2" == "$3" ]]; then
    echo "ok: $1"
  else
    echo "FAIL: $1"
    echo "  expected: $(printf '%q' "$2")"
    echo "  actual:   $(printf '%q' "$3")"
    failures=$((failures + 1))
  fi
}

# Standard output on a full device: the write fails and says so.
if [[ -w /dev/full ]]; then
  err=$(echo hangug | "$zwvx" "${options[@]}" 2>&1 >/dev/full); status=$?
  check "full device: message" "zwvx: write error: No space left on device" "$err"
  check "full device: status" 1 "$status"
  err=$("$zwvx" "${options[@]}" --help 2>&1 >/dev/full); status=$?
  check "full device: usage on standard output" "1 zwvx: write error: No space left on device" "$status $err"
fi

# A closed standard output: writing fails, but an empty run writes nothing and succeeds.
err=$(echo hangug | "$zwvx" "${options[@]}" 2>&1 >&-); status=$?
check "closed output: message" "zwvx: write error: Bad file descriptor" "$err"
check "closed output: status" 1 "$status"
err=$("$zwvx" "${options[@]}" </dev/null 2>&1 >&-); status=$?
check "closed output, nothing written" "0 " "$status $err"

# A directory as standard input is a read error, after the echo already written.
out=$("$zwvx" "${options[@]}" -capoff < "$work" 2>"$work/err"); status=$?
check "directory input: output so far" "//capoff" "$out"
check "directory input: message" "zwvx: read error: Is a directory" "$(cat "$work/err")"
check "directory input: status" 1 "$status"

# A reader that stops early ends the filter quietly, by SIGPIPE.
yes 'hangug mal hangug mal hangug mal' | head -n 200000 > "$work/big"
first=$("$zwvx" "${options[@]}" < "$work/big" 2>"$work/err" | head -n 1)
check "early reader: first line" "[han-guk] [mal] [han-guk] [mal] [han-guk] [mal]" "$first"
check "early reader: no message" "" "$(cat "$work/err")"

# A write that fails with much input still to translate: one message, the run ends.
if [[ -w /dev/full ]]; then
  err=$("$zwvx" "${options[@]}" < "$work/big" 2>&1 >/dev/full); status=$?
  check "full device, long input" "1 zwvx: write error: No space left on device" "$status $err"
fi

# Output stays correct over many reads: 200000 lines, counted.
lines=$("$zwvx" "${options[@]}" -debug1 < "$work/big" 2>"$work/err" | wc -l)
check "long input: lines out" 200000 "$lines"
check "long input: count" "total #200000 lines" "$(cat "$work/err")"

# Every byte value in every position of a short line: the filter ends normally, writes a
# line per input line, and translates the syllables around the byte.
python3 - "$work/bytes" <<'PY'
import sys
with open(sys.argv[1], "wb") as f:
    for b in range(256):
        if b == 10:
            continue
        for pos in range(6):
            line = bytearray(b"han-g")
            line.insert(pos, b)
            f.write(bytes(line) + b"\n")
PY
"$zwvx" "${options[@]}" < "$work/bytes" > "$work/bytes.out" 2>"$work/err"; status=$?
check "every byte: status" 0 "$status"
check "every byte: no message" "" "$(cat "$work/err")"
check "every byte: lines" 1530 "$(wc -l < "$work/bytes.out")"

if ((failures > 0)); then
  echo "$failures failed"
  exit 1
fi
echo "all passed"
