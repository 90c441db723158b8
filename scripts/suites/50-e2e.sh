#!/usr/bin/env bash
# Browser tests of the front-end in Debian's Chromium, against the stand-in
# API over real HTTP. Starts the stand-in on a loopback port it picks itself,
# builds the front-end with the demo configuration pointed at it, serves the
# build as the desktop host would (unknown paths get index.html), runs
# Playwright, and stops everything it started. Arguments go to Playwright,
# so a part of the browser tests runs with the same set-up, e.g.
# `ULMORA_REPORTS=/tmp/r bash scripts/suites/50-e2e.sh --grep 'wizard' --repeat-each 10`.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
desktop="$root/apps/desktop"
reports=${ULMORA_REPORTS:?}
# shellcheck source=../lib/not-run.sh
. "$root/scripts/lib/not-run.sh"
# shellcheck source=../lib/patience.sh
. "$root/scripts/lib/patience.sh"
setup_report=$reports/e2e-setup.xml
work=$(mktemp -d /tmp/ulmora-e2e.XXXXXX)
pids=()

cleanup() {
  for pid in "${pids[@]}"; do
    # Each server runs in its own process group; end that group only.
    kill -TERM -- "-$pid" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL -- "-$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# serve <log> <command...>: starts the server in a process group of its own
# with its output in <log>; it binds port 0 and names the port it took in a
# line "... http://127.0.0.1:<port>", which sets $url. Waits for that line
# (the patience); a port picked first and bound later could be taken
# meanwhile.
serve() {
  local log=$1
  shift
  setsid "$@" >"$log" 2>&1 &
  pids+=($!)
  url=
  wait_until port_named_or_gone "$log" "${pids[-1]}" || true
  url=$(grep -o -m1 'http://127\.0\.0\.1:[0-9]*' "$log" 2>/dev/null || true)
  [ -z "$url" ] || return 0
  echo "$* named no port" >>"$log"
  return 1
}
port_named_or_gone() {
  grep -q 'http://127\.0\.0\.1:[0-9]' "$1" 2>/dev/null || ! kill -0 "$2" 2>/dev/null
}

serve "$work/api.log" env ULMORA_API_PORT=0 node "$root/node_modules/tsx/dist/cli.mjs" "$root/dev/api/src/main.ts" ||
  not_run "$setup_report" e2e "the browser tests (the stand-in API did not start)" "$work/api.log"
api_url=$url

echo "building the front-end for $api_url"
# Vite refuses to build a project that another of its builds is building, so
# these wait for the shared front-end build of the suites beside this one
# (build_front_end in scripts/lib/desktop-suite.sh) on its lock.
mkdir -p "$root/build"
(
  flock 9
  cd "$desktop"
  VITE_API_URL="$api_url" VITE_SUPABASE_URL="$api_url" \
    npx vite build --outDir "$work/dist" --emptyOutDir --logLevel warn
  # The UI kit's test page, served under /kit/.
  npx vite build --config e2e/kit/vite.config.ts --outDir "$work/dist/kit" --emptyOutDir --logLevel warn
) 9>"$root/build/front-end.lock" >"$work/build.log" 2>&1 ||
  not_run "$setup_report" e2e "the browser tests (the front-end build failed)" "$work/build.log"

serve "$work/web.log" node "$desktop/e2e/support/static-server.mjs" "$work/dist" 0 ||
  not_run "$setup_report" e2e "the browser tests (the static server did not start)" "$work/web.log"
web_url=$url

cd "$desktop"
status=0
E2E_BASE_URL="$web_url" E2E_API_URL="$api_url" E2E_JUNIT="$reports/e2e.xml" E2E_OUTPUT_DIR="$work/output" \
  npx playwright test -c e2e/playwright.config.ts "$@" || status=$?
if [ "$status" -ne 0 ] && [ ! -s "$reports/e2e.xml" ]; then
  tail -n 50 "$work/api.log" >&2 || true
fi
# Test failures are counted from the JUnit file; a run that produced no
# report at all could not run. Playwright's own status is passed on, so a run
# that failed before any test (a spec that does not load) is not a pass.
[ -s "$reports/e2e.xml" ] || not_run "$setup_report" e2e "the browser tests (Playwright wrote no report, status $status)"
exit "$status"
