#!/usr/bin/env bash
# Idle cost of the window front-end at the shell prompt, under Xvfb: the share of one
# core that tavrik uses and how often its threads wake up (context switches a second),
# measured over a stretch of seconds after the boot has settled.
#
#   tests/bench/window_idle.sh [TAVRIK] [SECONDS]
set -euo pipefail
tavrik=${1:-build/tavrik}
seconds=${2:-20}
settle=5

if [[ -z "${TAVRIK_BENCH_IN_X:-}" ]]; then
  command -v xvfb-run >/dev/null || { echo "window_idle: xvfb-run is not installed" >&2; exit 1; }
  TAVRIK_BENCH_IN_X=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$tavrik" "$seconds"
fi

# CPU nanoseconds and context switches of every thread of the process.
sample() {
  local ns=0 switches=0 t
  for t in /proc/"$1"/task/*; do
    read -r run _ < "$t/schedstat" || continue
    ns=$((ns + run))
    switches=$((switches + $(awk '/ctxt_switches/ {s += $2} END {print s}' "$t/status")))
  done
  echo "$ns $switches"
}

"$tavrik" --window >/dev/null 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
echo "window_idle: booting, then measuring for $seconds s ..." >&2
sleep "$settle"
read -r ns0 sw0 < <(sample "$pid")
for ((i = 1; i <= seconds; ++i)); do
  sleep 1
  printf '\rwindow_idle: %d/%d s' "$i" "$seconds" >&2
done
echo >&2
read -r ns1 sw1 < <(sample "$pid")
kill "$pid"
wait "$pid" 2>/dev/null || true
trap - EXIT
awk -v ns=$((ns1 - ns0)) -v sw=$((sw1 - sw0)) -v s="$seconds" 'BEGIN {
  printf "idle at the prompt: %.2f%% of one core, %.1f wakeups a second\n", ns / (s * 1e7), sw / s
}'
