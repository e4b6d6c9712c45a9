#!/usr/bin/env bash
# Lines longer than the line buffer, translated in pieces, give what a build that reads them
# whole gives, over every route: lines of 100 KB and of 10 MB among short ones, with option
# lines between them, the ZW-off passages, escapes with blanks among their digits,
# double-byte and UTF-8 characters left open across the cuts, in every notation, serially
# and on several jobs in small blocks. From a fresh seed each run (ZWVX_SEED=S replays).
#
#     long_lines.sh ZWVX ZWVX_WHOLE_LINES [LONGEST]
#
# LONGEST, 10 MB where not given, is the longest line; a build under the sanitizers, ten
# times slower, takes a shorter one.
set -u
zwvx=$1
whole=$2
longest=${3:-10000000}
seed=${ZWVX_SEED:-$RANDOM$RANDOM}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$seed" "$longest" > "$work/text" <<'PY'
import random, sys
random.seed(int(sys.argv[1]))
longest = int(sys.argv[2])
words = ["hangug", "mal", "Seoul-eun", "KBS", "AI", "*k", "*lth", "<ks:b0a1>", "<ks: b0 a1>",
         "<ks:", "[English", "text]", "dosi-ida", "kheun", "x\u2014y", "\ud55c\uad6d", "\x81\x82",
         "han.guk", "ttom", "a", "mal-i", "  ", "Hangul-lo", "z@", "***", "[", "]", "abc\tdef"]
options = ["//delim .", "//delim -", "//delim", "//outzw", "//inzw", "//capoff", "//capon",
           "//notra", "//trans", "//optthru", "//optdft"]
lines = []
for size in [10, 100, 100_000, 10, 300_000, 100, longest, 10, 100_000]:
    if random.random() < 0.5:
        lines.append(random.choice(options))
    line, total = [], 0
    while total < size:
        word = random.choice(words)
        line.append(word)
        total += len(word) + 1
    lines.append(" ".join(line))
sys.stdout.buffer.write(("\n".join(lines) + "\n").encode("utf-8", "surrogateescape"))
PY
failures=0
for notation in "" --to=hangul --to=zw "--hangul --to=zw" --utf8 -capoff "--width=30 --to=hangul"; do
  # shellcheck disable=SC2086
  expected=$("$whole" --jobs=1 --max-line=0 $notation < "$work/text" 2>&1 | md5sum)
  for route in --jobs=1 "--jobs=3 --block-size=4096" "--jobs=2 --no-word-cache" ""; do
    # shellcheck disable=SC2086
    got=$("$zwvx" --max-line=0 $notation $route < "$work/text" 2>&1 | md5sum)
    # shellcheck disable=SC2086
    piped=$(cat "$work/text" | "$zwvx" --max-line=0 $notation $route 2>&1 | md5sum)
    if [[ $got != "$expected" || $piped != "$expected" ]]; then
      echo "long_lines: seed $seed: '$notation $route' differs from the lines read whole"
      failures=$((failures + 1))
    fi
  done
done
# A limit above 7997 takes the lines within it, and ends the run at the first that passes it.
limited=$("$zwvx" --max-line=200000 --jobs=1 < "$work/text" 2>&1 | tail -c 30)
[[ $limited == *"too long" ]] || { echo "long_lines: --max-line=200000 took a line of 300 KB"; failures=$((failures + 1)); }
if ((failures > 0)); then
  echo "long_lines: seed $seed: $failures failed"
  exit 1
fi
echo "long_lines: seed $seed: $(wc -c < "$work/text") bytes, all routes the same"
