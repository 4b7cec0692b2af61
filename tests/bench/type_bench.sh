#!/usr/bin/env bash
# Whole-process timing of the shell's `type` of a 200 KB text file on the virtual PC
# (boot, the file scrolled through the screen, exit), measured from outside by
# farm-bench when it is there, else by bash's time.
#
#   tests/bench/type_bench.sh BUILD_DIR [RUNS]
set -euo pipefail
if [[ $# -lt 1 || $1 == --help || $1 == -h ]]; then
  echo "usage: $0 BUILD_DIR [RUNS]   (times tavrik --headless typing a 200 KB file)"
  exit $(( $# < 1 ? 2 : 0 ))
fi
build=$(cd "$1" && pwd)
runs=${2:-10}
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
"$tavrik" --headless --drive "$work/drive" --script "$work/type.tvs" | tail -3
if command -v farm-bench >/dev/null; then
  farm-bench -n "$runs" -- "$tavrik" --headless --drive "$work/drive" --script "$work/type.tvs"
else
  time "$tavrik" --headless --drive "$work/drive" --script "$work/type.tvs" >/dev/null
fi
