#!/usr/bin/env bash
# A suite that never ends, with a child of its own that never ends either.
set -uo pipefail
sleep 100000 &
echo $! >"$FIXTURE_STATE/overrun-child.pid"
echo "$$" >"$FIXTURE_STATE/overrun.pid"
wait
