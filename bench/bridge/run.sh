#!/usr/bin/env bash
# Round trip of the page bridge (invoke to answer) over 1,000 calls in the
# real window under Xvfb: median and 99th percentile. Prints figures; not a
# test.   CALLS=<n> (default 1000)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/bench/build.sh"
dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1000x24" \
  node "$root/bench/bridge/measure.mjs" "$program" "${CALLS:-1000}"
