#!/usr/bin/env bash
# The filter's routes compared on text whose state crosses lines (bench/gen_crossing.cpp):
# standard output, standard error and exit status of the default run, one job, one job
# with every word read afresh, eight jobs, three jobs in small blocks, a table of words met
# before of a few ways, and a pipe from cat, under several option sets of the command line,
# in each of the three notations; then twenty runs on eight jobs in small blocks. Any
# difference fails and names the first differing line.
#
#   routes.sh ZWVX GEN_GETTEXT GEN_CORPUS GEN_CROSSING [MB]
#
# The seed is fresh each run unless ZWVX_SEED gives it, and is printed: a failure replays
# with ZWVX_SEED=S.
set -euo pipefail
zwvx=$1 gen_gettext=$2 gen_corpus=$3 gen_crossing=$4 megabytes=${5:-4}
seed=${ZWVX_SEED:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}
echo "routes: seed $seed, $megabytes MB"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Real running text where the system has its Korean catalogs; generated text elsewhere.
if ! "$gen_gettext" --mb 4 > "$scratch/base" 2> /dev/null; then
  echo "routes: no Korean catalogs here; the base text is generated"
  "$gen_corpus" --seed "$seed" --mb 4 > "$scratch/base"
fi
ending=()
if ((seed % 4 == 0)); then ending=(--too-long-end); fi
"$gen_crossing" --seed "$seed" --mb "$megabytes" "${ending[@]}" < "$scratch/base" > "$scratch/text"

routes=("--jobs=1 --no-word-cache" "" "--jobs=1" "--jobs=8" "--jobs=3 --block-size=4096"
        "--jobs=3 --block-size=65536 --word-cache-ways=16" "pipe")
option_sets=("" "-seox" "-capoff" "-outzw" "-delim=a" "-nath=k"
             "--to=hangul" "--to=hangul -seox" "--to=zw" "--to=zw -capoff" "--hangul --to=zw")

# Runs one route: its standard output, standard error and status in files named by `tag`.
run_route() {
  local tag=$1 route=$2 options=$3 status=0
  # shellcheck disable=SC2086
  if [[ $route == pipe ]]; then
    cat "$scratch/text" | "$zwvx" $options > "$scratch/$tag.out" 2> "$scratch/$tag.err" || status=$?
  else
    "$zwvx" $route $options < "$scratch/text" > "$scratch/$tag.out" 2> "$scratch/$tag.err" || status=$?
  fi
  echo "$status" > "$scratch/$tag.status"
}

# Names the first line where two files differ, with both lines (cut short, bytes shown).
first_difference() {
  local line
  line=$(cmp "$1" "$2" 2>&1 | sed -n 's/.*line \([0-9]*\).*/\1/p' || true)
  line=${line:-1}
  echo "  first differing line: $line"
  echo "  expected: $(sed -n "${line}p" "$1" | head -c 300 | cat -v)"
  echo "  got:      $(sed -n "${line}p" "$2" | head -c 300 | cat -v)"
}

failed=0
compared=0
# The route just run against the reference, part by part; `what` names it in a failure.
compare_route() {
  local what=$1 part
  for part in out err status; do
    if ! cmp -s "$scratch/reference.$part" "$scratch/route.$part"; then
      echo "routes: FAILED: $what: standard $part differs"
      first_difference "$scratch/reference.$part" "$scratch/route.$part"
      failed=1
    fi
  done
  compared=$((compared + $(stat -c %s "$scratch/route.out")))
}

for options in "${option_sets[@]}"; do
  run_route reference "${routes[0]}" "$options"
  for route in "${routes[@]:1}"; do
    run_route route "$route" "$options"
    compare_route "options '$options', route '$route' against '${routes[0]}'"
  done
  echo "routes: options '$options': status $(cat "$scratch/reference.status"), $(stat -c %s "$scratch/reference.out") bytes out, $(wc -l < "$scratch/reference.err") lines on standard error"
done
# What a thread's table of words met before holds depends on which blocks it met: the same
# run on eight jobs again and again must give the same bytes each time.
run_route reference "${routes[0]}" ""
for ((i = 1; i <= 20; i++)); do
  run_route route "--jobs=8 --block-size=16384" ""
  compare_route "run $i of 20 on eight jobs"
done
echo "routes: 20 runs on eight jobs in blocks of 16 KiB"
echo "routes: seed $seed: $compared bytes of output compared"
if ((failed)); then
  echo "routes: replay with ZWVX_SEED=$seed"
  exit 1
fi
