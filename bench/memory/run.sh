#!/usr/bin/env bash
# The host's memory over a run of large saves while the worker pool is busy:
# resident memory of the program's own process at the start, when the saves
# are done and after a quiet stretch. Prints figures; not a test.
#   SAVES=<n> (default 12)  SAVE_BYTES=<n> (default 8 MiB)  QUIET=<seconds> (default 15)
#   PROGRAM=<test build of the program> skips the release build
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ -n "${PROGRAM:-}" ]; then
  program=$PROGRAM
else
  source "$root/bench/build.sh"
fi
dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1000x24" \
  node "$root/bench/memory/measure.mjs" "$program" "${SAVES:-12}" "${SAVE_BYTES:-8388608}" "${QUIET:-15}"
