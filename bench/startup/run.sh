#!/usr/bin/env bash
# Cold start to first paint and idle memory of the desktop program, beside
# Debian's Chromium opening the same front-end build in --app mode, under one
# Xvfb display. Prints figures; not a test.   RUNS=<n> (default 5)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/bench/build.sh"
dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1000x24" \
  node "$root/bench/startup/measure.mjs" "$program" "$root/apps/desktop/dist" "${RUNS:-5}"
