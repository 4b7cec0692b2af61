#!/usr/bin/env bash
# Runs a window test under a virtual X display of its own (Xvfb), or says why it cannot
# and reports the test as skipped (exit 77).
set -u
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "SKIPPED: xvfb-run is not installed (Debian xvfb); the window tests need an X display"
  exit 77
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
