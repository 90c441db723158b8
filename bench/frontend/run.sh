#!/usr/bin/env bash
# The front-end's first screen: what the browser downloads to show the
# sign-in screen (JavaScript and CSS, gzip) and the time from navigation to
# the sign-in screen painted, in headless Chromium, from a production build
# served on the loopback interface. Prints figures; not a test.
#   RUNS=<n> (default 15)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/ulmora-bench-frontend.XXXXXX)
server=
cleanup() {
  [ -z "$server" ] || kill -TERM "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

(cd "$root/apps/desktop" && npx vite build --outDir "$work/dist" --emptyOutDir --logLevel warn)
port=$(node -e 'const s=require("net").createServer();s.listen(0,"127.0.0.1",()=>{console.log(s.address().port);s.close()})')
node "$root/apps/desktop/e2e/support/static-server.mjs" "$work/dist" "$port" >/dev/null &
server=$!
for _ in $(seq 1 100); do node -e 'fetch(process.argv[1]).then((r) => process.exit(r.ok ? 0 : 1), () => process.exit(1))' "http://127.0.0.1:$port/" && break; sleep 0.1; done

cd "$root/apps/desktop"
node "$root/bench/frontend/measure.mjs" "http://127.0.0.1:$port/" "$work/dist" "${RUNS:-15}"
