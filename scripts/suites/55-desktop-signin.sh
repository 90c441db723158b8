#!/usr/bin/env bash
# The sign-in kept across a restart of the real desktop program: the
# front-end is built with the demo configuration and embedded in a test
# build of the program, the stand-in API runs on its demo port (the only
# loopback API port the program's security policy lets the page reach),
# and the program starts twice under Xvfb on one session bus with an
# unlocked keyring. The first start signs in through the sign-in screen;
# the second must come up signed in and sign out. Each check is one JUnit
# case.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
report="$ULMORA_REPORTS/desktop-signin.xml"
case_=("$root/scripts/lib/junit-case.sh" "$report" desktop-signin)
build="$root/build/desktop-signin"
dist="$root/build/desktop-signin-dist"
probes="$root/apps/desktop/e2e/desktop"
port=8787
work=$(mktemp -d /tmp/ulmora-signin.XXXXXX)
api_pid=

cleanup() {
  if [ -n "$api_pid" ]; then
    kill -TERM -- "-$api_pid" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$api_pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL -- "-$api_pid" 2>/dev/null || true
  fi
  [ -n "${ULMORA_KEEP_SIGNIN:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

# fail_all <reason file>: the run could not start; every check fails with why.
checks=(signs_in_in_the_window session_kept_in_the_credential_store session_not_in_local_storage
  still_signed_in_after_restart signing_out_clears_the_credential_store)
fail_all() {
  for check in "${checks[@]}"; do "${case_[@]}" "$check" 1 "$1"; done
  echo "FAIL: $(head -c 300 "$1")"
  exit 0
}

if ! node -e 'const s=require("net").createServer();s.once("error",()=>process.exit(1));s.listen(process.argv[1],"127.0.0.1",()=>s.close())' "$port"; then
  echo "port $port on 127.0.0.1 is taken (a stand-in already running?); this test needs it" >"$work/why.txt"
  fail_all "$work/why.txt"
fi

(cd "$root/apps/desktop" && npx vite build --outDir "$dist" --emptyOutDir --logLevel warn) >"$work/vite.log" 2>&1 ||
  fail_all "$work/vite.log"
{
  cmake -S "$root/apps/desktop/native" -B "$build" -G Ninja -DULMORA_TEST_BUILD=ON -DULMORA_BUILD_TESTS=OFF \
    -DULMORA_DIST_DIR="$dist" && cmake --build "$build" --target ulmora
} >"$work/build.log" 2>&1 || fail_all "$work/build.log"
program="$build/src/app/ulmora"

ULMORA_API_PORT=$port setsid node "$root/node_modules/tsx/dist/cli.mjs" "$root/dev/api/src/main.ts" >"$work/api.log" 2>&1 &
api_pid=$!
for _ in $(seq 1 150); do
  node -e 'fetch(process.argv[1]).then((r) => process.exit(r.ok ? 0 : 1), () => process.exit(1))' "http://127.0.0.1:$port/__test/hooks" && break
  sleep 0.2
done
node -e 'fetch(process.argv[1]).then((r) => process.exit(r.ok ? 0 : 1), () => process.exit(1))' "http://127.0.0.1:$port/__test/hooks" || fail_all "$work/api.log"

# The probes get the demo account and the session's key ahead of themselves.
for run in first second; do
  {
    printf 'window.__SIGNIN_EMAIL__ = "sahip@ulmora.test";\nwindow.__SIGNIN_PASSWORD__ = "ulmora-sahip";\n'
    printf 'window.__SIGNIN_KEY__ = "sb-127-auth-token";\n'
    cat "$probes/probe-common.js" "$probes/$run-run.js"
  } >"$work/$run.js"
done

# Both starts share one session bus and keyring, and one profile.
cat >"$work/runs.sh" <<'RUNS'
#!/usr/bin/env bash
work=$1 program=$2
export NO_AT_BRIDGE=1
for run in first second; do
  xvfb-run -a -s "-screen 0 1600x1000x24" \
    sh -c 'echo $$ >"$1"; exec "$2" --test-script="$3"' sh "$work/$run.pid" "$program" "$work/$run.js" \
    >"$work/$run.out" 2>"$work/$run.err" &
  wrapper=$!
  waited=0
  while ! cat "$work/$run.out" "$work/$run.err" 2>/dev/null | grep -q 'ULMORA-SIGNIN '; do
    if ! kill -0 "$wrapper" 2>/dev/null || [ $waited -ge 600 ]; then break; fi
    sleep 0.1
    waited=$((waited + 1))
  done
  if [ -s "$work/$run.pid" ]; then kill -TERM "$(cat "$work/$run.pid")" 2>/dev/null; fi
  wait "$wrapper" 2>/dev/null
done
exit 0
RUNS
bash "$root/apps/desktop/native/tests/secure/with-keyring.sh" keyring bash "$work/runs.sh" "$work" "$program" \
  >"$work/keyring.out" 2>&1

for run in first second; do
  line=$(cat "$work/$run.out" "$work/$run.err" 2>/dev/null | grep -o 'ULMORA-SIGNIN .*' | head -1 | cut -d' ' -f2-)
  case $run in
    first) names=(signs_in_in_the_window session_kept_in_the_credential_store session_not_in_local_storage) ;;
    second) names=(still_signed_in_after_restart signing_out_clears_the_credential_store) ;;
  esac
  for check in "${names[@]}"; do
    detail="$work/$run.$check.txt" status=0
    if [ -z "$line" ]; then
      { echo "the page printed no result"; tail -c 3000 "$work/$run.err"; tail -c 2000 "$work/$run.out"; tail -c 1000 "$work/keyring.out"; } >"$detail"
      status=1
    else
      node -e '
        const r = JSON.parse(process.argv[1])[process.argv[2]];
        if (!r) { console.log("check did not run"); process.exit(1); }
        if (!r.ok) { console.log(r.detail); process.exit(1); }' "$line" "$check" >"$detail" 2>&1 || status=1
    fi
    "${case_[@]}" "$check" "$status" "$detail"
    [ $status -eq 0 ] && echo "ok   $check" || echo "FAIL $check: $(head -c 300 "$detail")"
  done
done
exit 0
