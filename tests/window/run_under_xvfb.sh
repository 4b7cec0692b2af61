#!/usr/bin/env bash
# Runs a window test under a virtual X display of its own (Xvfb), or says why it cannot
# and reports the test as skipped (exit 77). Listing the test cases needs no display.
# Xvfb picks a free display number itself and says which (-displayfd), so any number of
# these run side by side.
set -u
for arg in "$@"; do
  if [[ $arg == --gtest_list_tests ]]; then exec "$@"; fi
done
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "SKIPPED: Xvfb is not installed (Debian xvfb); the window tests need an X display"
  exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/tavrik-xvfb.XXXXXX") || exit 1
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/log" &
server=$!
stop() {
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap stop EXIT
for _ in $(seq 100); do
  [[ -s $work/display ]] && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "Xvfb did not start:"
    cat "$work/log"
    exit 1
  fi
  sleep 0.1
done
display=$(head -n 1 "$work/display")
if [[ -z $display ]]; then
  echo "Xvfb did not say its display number in 10 s:"
  cat "$work/log"
  exit 1
fi
env -u WAYLAND_DISPLAY DISPLAY=":$display" "$@"
