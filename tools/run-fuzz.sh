#!/usr/bin/env bash
# Runs the libFuzzer targets of a fuzz build (TAVRIK_FUZZ=ON), all at once, each for a
# bounded time, and says per target how many runs and executions it made, the coverage
# it reached and what it found.
#
#   tools/run-fuzz.sh [--build DIR] [--seconds N] [--workers N] [--replay] [TARGET...]
#
#   --build DIR   the fuzz build folder (default build-fuzz)
#   --seconds N   how long each worker runs (default 60)
#   --workers N   processes per target, sharing its corpus (default 1)
#   --replay      only run every committed seed and regression input once
#   TARGET        e.g. script_parser; default every fuzz_* of the build
#
# Each target starts from its committed seeds (tests/fuzz/corpus/NAME) and the inputs of
# earlier findings (tests/fuzz/regressions/NAME), and grows a working corpus in
# DIR/fuzz-corpus/NAME that later runs go on from. A finding is written to
# DIR/fuzz-findings/NAME/; the exit code is 1 when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { sed -n '2,18s/^# \{0,1\}//p' "$0"; }

build=build-fuzz
seconds=60
workers=1
replay=0
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --workers) workers=$2; shift 2 ;;
    --replay) replay=1; shift ;;
    -h | --help) usage; exit 0 ;;
    -*) echo "run-fuzz: unknown option '$1'" >&2; usage >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$build"/tests/fuzz/fuzz_*; do
    [ -x "$f" ] && targets+=("$(basename "$f" | sed 's/^fuzz_//')")
  done
fi
if [ ${#targets[@]} -eq 0 ]; then
  echo "run-fuzz: no fuzz targets in $build/tests/fuzz (configure it with clang and" \
       "-DTAVRIK_FUZZ=ON, then build the target fuzz_targets)" >&2
  exit 2
fi

inputs_of() {  # the committed inputs of a target, one a line
  find "tests/fuzz/corpus/$1" "tests/fuzz/regressions/$1" -type f 2>/dev/null | sort
}

if [ "$replay" -eq 1 ]; then
  status=0
  for t in "${targets[@]}"; do
    mapfile -t files < <(inputs_of "$t")
    if [ ${#files[@]} -eq 0 ]; then
      echo "$t: no committed inputs" >&2
      status=1
      continue
    fi
    if "$build/tests/fuzz/fuzz_$t" -timeout=60 "${files[@]}" >"$build/fuzz-replay-$t.log" 2>&1; then
      echo "$t: ${#files[@]} committed inputs run cleanly"
    else
      echo "$t: a committed input fails; see $build/fuzz-replay-$t.log" >&2
      status=1
    fi
  done
  exit $status
fi

pids=()
logs=()
for t in "${targets[@]}"; do
  binary="$build/tests/fuzz/fuzz_$t"
  [ -x "$binary" ] || { echo "run-fuzz: no target $binary" >&2; exit 2; }
  corpus="$build/fuzz-corpus/$t"
  findings="$build/fuzz-findings/$t"
  mkdir -p "$corpus" "$findings"
  mapfile -t seeds < <(inputs_of "$t")
  [ ${#seeds[@]} -gt 0 ] && cp -n "${seeds[@]}" "$corpus/" 2>/dev/null || true
  for w in $(seq 1 "$workers"); do
    log="$build/fuzz-$t-$w.log"
    "$binary" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
      -reload=30 -artifact_prefix="$findings/" "$corpus" >"$log" 2>&1 &
    pids+=($!)
    logs+=("$log")
  done
  echo "run-fuzz: $t, $workers worker(s) for ${seconds}s, corpus $corpus"
done

# Progress once a minute while they run.
while true; do
  running=0
  for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null && running=$((running + 1)); done
  [ "$running" -eq 0 ] && break
  sleep 60 &
  wait $! || true
  for t in "${targets[@]}"; do
    last=$(grep -h -o '^#[0-9]*.*cov: [0-9]*' "$build"/fuzz-"$t"-*.log 2>/dev/null | tail -1 || true)
    echo "run-fuzz: $t ${last:-starting}"
  done
done

status=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || true
done
for t in "${targets[@]}"; do
  runs=0
  execs=0
  cov=0
  for log in "$build"/fuzz-"$t"-*.log; do
    [ -f "$log" ] || continue
    runs=$((runs + 1))
    e=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    execs=$((execs + ${e:-0}))
    c=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | sed 's/cov: //')
    [ "${c:-0}" -gt "$cov" ] && cov=${c:-0}
  done
  # crash-, leak-, timeout- and oom- files are findings; slow-unit- files only say that
  # one input took over ten seconds.
  found=$(find "$build/fuzz-findings/$t" -type f ! -name 'slow-unit-*' | wc -l)
  slow=$(find "$build/fuzz-findings/$t" -type f -name 'slow-unit-*' | wc -l)
  echo "run-fuzz: $t: $runs run(s), $execs executions, coverage $cov edges," \
       "$(find "$build/fuzz-corpus/$t" -type f | wc -l) inputs in the corpus, $found finding(s)," \
       "$slow slow input(s)"
  if [ "$found" -gt 0 ]; then
    status=1
    find "$build/fuzz-findings/$t" -type f ! -name 'slow-unit-*' | sed 's/^/  /'
  fi
done
exit $status
