#!/usr/bin/env bash
# Browser tests of the front-end in Debian's Chromium, against the stand-in
# API over real HTTP. Builds the front-end with the demo configuration
# pointed at a stand-in on a free loopback port, serves the build as the
# desktop host would (unknown paths get index.html), runs Playwright, and
# stops everything it started.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
desktop="$root/apps/desktop"
reports=${ULMORA_REPORTS:?}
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

free_port() {
  node -e 'const s=require("net").createServer();s.listen(0,"127.0.0.1",()=>{console.log(s.address().port);s.close()})'
}

wait_for() {
  local url=$1 name=$2
  for _ in $(seq 1 150); do
    if node -e 'fetch(process.argv[1]).then((r) => process.exit(r.ok ? 0 : 1), () => process.exit(1))' "$url"; then return 0; fi
    sleep 0.2
  done
  echo "$name did not come up at $url" >&2
  return 1
}

api_port=$(free_port)
web_port=$(free_port)
api_url="http://127.0.0.1:$api_port"
web_url="http://127.0.0.1:$web_port"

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
) 9>"$root/build/front-end.lock"

ULMORA_API_PORT=$api_port setsid node "$root/node_modules/tsx/dist/cli.mjs" "$root/dev/api/src/main.ts" >"$work/api.log" 2>&1 &
pids+=($!)
setsid node "$desktop/e2e/support/static-server.mjs" "$work/dist" "$web_port" >"$work/web.log" 2>&1 &
pids+=($!)

wait_for "$api_url/__test/hooks" "the stand-in API" || { cat "$work/api.log" >&2; exit 1; }
wait_for "$web_url/" "the static server" || { cat "$work/web.log" >&2; exit 1; }

cd "$desktop"
status=0
E2E_BASE_URL="$web_url" E2E_API_URL="$api_url" E2E_JUNIT="$reports/e2e.xml" E2E_OUTPUT_DIR="$work/output" \
  npx playwright test -c e2e/playwright.config.ts || status=$?
if [ "$status" -ne 0 ] && [ ! -s "$reports/e2e.xml" ]; then
  tail -n 50 "$work/api.log" >&2 || true
fi
# Test failures are counted from the JUnit file; a run that produced no
# report at all could not run. Playwright's own status is passed on, so a run
# that failed before any test (a spec that does not load) is not a pass.
[ -s "$reports/e2e.xml" ] || exit 1
exit "$status"
