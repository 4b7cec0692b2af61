#!/usr/bin/env bash
# Whole-process timing of guest code: tavrik --headless boots, runs LONGLOOP.COM (a
# register loop of 1,000 M instructions, tests/programs/longloop.com.asm) from the shell
# and exits; measured from outside with bash's time, after one warm-up run. Prints the
# median wall time and the guest instructions per host second it gives.
#
#   tests/bench/guest_loop.sh BUILD_DIR [RUNS] [TAVRIK_OPTION...]   (e.g. --cpu-speed 386)
set -euo pipefail
if [[ $# -lt 1 || $1 == --help || $1 == -h ]]; then
  echo "usage: $0 BUILD_DIR [RUNS] [TAVRIK_OPTION...]   (times a 1,000 M-instruction guest loop)"
  exit $(( $# < 1 ? 2 : 0 ))
fi
build=$(cd "$1" && pwd)
runs=${2:-5}
shift $(( $# < 2 ? $# : 2 ))
options=("$@")
tavrik=$build/tavrik
program=$build/tests/programs/LONGLOOP.COM
[[ -x $tavrik && -f $program ]] || { echo "$0: no tavrik or LONGLOOP.COM in $build" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/drive"
cp "$program" "$work/drive/"
# At the slowest presets the loop takes longer than the default idle limit.
printf 'idle-limit 10000s\nrun longloop\n' >"$work/loop.tvs"
command=("$tavrik" --headless "${options[@]}" --drive "$work/drive" --script "$work/loop.tvs")
: >"$work/times"
for ((i = 0; i <= runs; ++i)); do  # run 0 is the warm-up
  TIMEFORMAT='%3R'
  { time "${command[@]}" >/dev/null; } 2>"$work/time"
  ((i == 0)) || cat "$work/time" >>"$work/times"
done
sort -n "$work/times" | awk '{ v[NR] = $1 } END {
  m = v[int((NR + 1) / 2)]
  printf "wall s: min %.2f, median %.2f, max %.2f; %.0f M guest instructions per host second (median)\n",
         v[1], m, v[NR], 1000 / m }'
