#!/usr/bin/env bash
# Whole-process timing of the shell's `type` of a 200 KB text file on the virtual PC
# (boot, the file scrolled through the screen, exit), measured from outside with
# bash's time after one warm-up run: the minimum, median and maximum of RUNS runs.
#
#   tests/bench/type_bench.sh BUILD_DIR [RUNS] [TAVRIK_OPTION...]   (e.g. --adapter cga)
set -euo pipefail
if [[ $# -lt 1 || $1 == --help || $1 == -h ]]; then
  echo "usage: $0 BUILD_DIR [RUNS] [TAVRIK_OPTION...]   (times tavrik --headless typing a 200 KB file)"
  exit $(( $# < 1 ? 2 : 0 ))
fi
build=$(cd "$1" && pwd)
runs=${2:-10}
shift $(( $# < 2 ? $# : 2 ))
options=("$@")
tavrik=$build/tavrik
[[ -x $tavrik ]] || { echo "$0: no tavrik in $build" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/drive"
# 200 KB of 79-character lines: every line scrolls the screen once.
line=$(printf '%s' "The quick brown fox jumps over the lazy dog; 0123456789 ABCDEFGHIJKLMNOPQRSTUV")
for ((i = 0; i < 2560; ++i)); do printf '%s\r\n' "$line"; done >"$work/drive/BIG.TXT"
printf 'run type BIG.TXT\nscreen\n' >"$work/type.tvs"

echo "file: $(stat -c %s "$work/drive/BIG.TXT") bytes; screen after the run:"
command=("$tavrik" --headless "${options[@]}" --drive "$work/drive" --script "$work/type.tvs")
"${command[@]}" | tail -3
: >"$work/times"
for ((i = 0; i <= runs; ++i)); do  # run 0 is the warm-up
  TIMEFORMAT='%3R %3U %3S'
  { time "${command[@]}" >/dev/null; } 2>"$work/time"
  ((i == 0)) || cat "$work/time" >>"$work/times"
done
# figure: a column of milliseconds, one line per run
summary() {
  sort -n | awk -v name="$1" '{ v[NR] = $1 } END {
    printf "%s ms: min %.0f, median %.0f, max %.0f\n", name, v[1], v[int((NR + 1) / 2)], v[NR] }'
}
echo "$runs runs of the whole process"
awk '{ print $1 * 1000 }' "$work/times" | summary "wall"
awk '{ print ($2 + $3) * 1000 }' "$work/times" | summary "cpu "
