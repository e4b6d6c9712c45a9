#!/usr/bin/env bash
# A corpus of many files translated by GNU parallel, one run of the filter a file, gives
# the same outputs, messages and exit statuses as a serial loop over the same files.
#
#     many_files.sh ZWVX
#
# Exits 77 (skipped) where GNU parallel is not installed (Debian package `parallel`).
set -u
zwvx=$1
if ! parallel --version 2>/dev/null | grep -q "GNU parallel"; then
  echo "skipped: GNU parallel is not installed"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/serial" "$work/parallel"

# Files of every size from empty to a few blocks, with passages across lines, option
# lines, and a file that ends with an error.
python3 - "$work/in" <<'PY'
import os, random, sys
folder = sys.argv[1]
random.seed(7)
words = ["hangug", "mal", "dosi-ida", "Seoul-eun", "kheun", "KBS", "*k", "<ks:b0a1>", "[English",
         "text]", "//delim .", "han.guk", "//outzw", "//inzw", "//capoff", "//capon", "\x81\x82"]
for n in range(60):
    lines = []
    for _ in range(random.choice([0, 1, 10, 1000, 30000])):
        line = " ".join(random.choice(words) for _ in range(random.randint(1, 10)))
        lines.append(line if not line.startswith("//") else line.split(" ")[0])
    text = "\n".join(lines) + ("\n" if random.random() < 0.8 else "")
    if n == 13:
        text += "a" * 9000 + "\n"  # a line too long: status 1
    with open(os.path.join(folder, f"part-{n:03d}.zw"), "w", encoding="latin-1") as f:
        f.write(text)
PY

for file in "$work"/in/*.zw; do
  name=$(basename "$file" .zw)
  "$zwvx" < "$file" > "$work/serial/$name.vx" 2> "$work/serial/$name.err"
  echo $? > "$work/serial/$name.status"
done

# The command of the README, with the status kept as well.
export zwvx work
ls "$work"/in/*.zw | parallel --jobs 4 \
  '"$zwvx" < {} > "$work"/parallel/{/.}.vx 2> "$work"/parallel/{/.}.err; echo $? > "$work"/parallel/{/.}.status'

if diff -r "$work/serial" "$work/parallel" > "$work/diff"; then
  echo "ok: $(ls "$work"/in | wc -l) files, the same outputs, messages and statuses"
  grep -l 1 "$work"/serial/*.status | grep -q . || { echo "FAIL: no file ended with an error"; exit 1; }
  exit 0
fi
echo "FAIL: GNU parallel's outputs differ from the serial loop's"
head -20 "$work/diff"
exit 1
