#!/usr/bin/env bash
# The bridge soak at benchmark length: the real window under Xvfb answering
# 100,000 calls that mix sync answers and refusals with async answers (labels
# to a raw printer on loopback) and async refusals (an address where nothing
# listens), after a 20 MiB workbook saved while the window keeps answering.
# Prints the soak's result line; the CI suite 41-desktop-soak runs a shorter
# one.   CALLS=<n> (default 100000)  SAVE_BYTES=<n> (default 20 MiB)
#        PROGRAM=<test build of the program> skips the release build
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ -n "${PROGRAM:-}" ]; then
  program=$PROGRAM
else
  source "$root/bench/build.sh"
fi
dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1000x24" \
  node "$root/apps/desktop/native/tests/shell/soak/soak.mjs" "$program" "${CALLS:-100000}" "${SAVE_BYTES:-20971520}" |
  grep 'SOAK-RESULT'
