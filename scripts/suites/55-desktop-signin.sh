#!/usr/bin/env bash
# The sign-in kept across a restart of the real desktop program: the test
# build of the program with the front-end of the demo configuration (the
# one the other desktop suites use), the stand-in API on its demo port (the
# only loopback API port the program's security policy lets the page reach),
# and the program started twice under Xvfb on one session bus with an
# unlocked keyring. The first start signs in through the sign-in screen;
# the next, still signed in, goes from one product to another and presses
# the mouse's back and forward buttons over the window (X buttons 8 and 9,
# through the X server's test input); the one after scans two barcodes in a
# row into the sale at a scanner's pace, typed through the same test input;
# the last must come up signed in and sign out. Each check is one JUnit case.
# holds: loopback-8787
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../lib/desktop-suite.sh
. "$root/scripts/lib/desktop-suite.sh"
open_suite desktop-signin signin ULMORA_KEEP_SIGNIN
probes="$root/apps/desktop/e2e/desktop"
port=8787
api_pid=

cleanup() {
  if [ -n "$api_pid" ]; then
    kill -TERM -- "-$api_pid" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$api_pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL -- "-$api_pid" 2>/dev/null || true
  fi
  remove_work
}
trap cleanup EXIT

# fail_all <reason file>: the run could not start; every check fails with why.
checks=(signs_in_in_the_window session_kept_in_the_credential_store session_not_in_local_storage
  mouse_back_and_forward_move_one_step_in_the_page two_scans_in_a_row_add_each_product_in_order
  still_signed_in_after_restart signing_out_clears_the_credential_store)
fail_all() {
  for check in "${checks[@]}"; do "${case_[@]}" "$check" 1 "$1"; done
  echo "FAIL: $(head -c 300 "$1")"
  exit 1
}

if ! node -e 'const s=require("net").createServer();s.once("error",()=>process.exit(1));s.listen(process.argv[1],"127.0.0.1",()=>s.close())' "$port"; then
  echo "port $port on 127.0.0.1 is taken (a stand-in already running?); this test needs it" >"$work/why.txt"
  fail_all "$work/why.txt"
fi

native_test_build ulmora press_pointer type_keys >"$work/build.log" 2>&1 || fail_all "$work/build.log"
program="$native_build/src/app/ulmora"

# input_program <run>: the program of a run whose page asks for input over
# the window: beside it, under its display, each request the page prints on
# its console is carried out once, in order, while the program runs.
# "ULMORA-PRESS <button> <n>" presses a mouse button over the window;
# "ULMORA-SCAN <n> <key ms> <gap ms> <code>..." types the codes as a scanner
# does. What the helpers say goes to $work/input.log.
input_program() {
  cat >"$work/$1-program.sh" <<PROGRAM
#!/usr/bin/env bash
watch() {
  local done=0 asked request
  while kill -0 \$1 2>/dev/null; do
    mapfile -t asked < <(cat "$work/$1.out" "$work/$1.err" 2>/dev/null | grep -aoE 'ULMORA-(PRESS|SCAN)( [0-9]+)+' 2>/dev/null)
    if [ \${#asked[@]} -gt \$done ]; then
      read -ra request <<<"\${asked[\$done]}"
      case \${request[0]} in
        ULMORA-PRESS) "$native_build/tests/press_pointer" Ulmora "\${request[1]}" ;;
        ULMORA-SCAN) "$native_build/tests/type_keys" Ulmora "\${request[@]:2}" ;;
      esac >>"$work/input.log" 2>&1
      done=\$((done + 1))
    else
      sleep 0.1
    fi
  done
}
watch \$\$ &
exec "$program" "\$@"
PROGRAM
  chmod +x "$work/$1-program.sh"
}
input_program history
input_program scan

ULMORA_API_PORT=$port setsid node "$root/node_modules/tsx/dist/cli.mjs" "$root/dev/api/src/main.ts" >"$work/api.log" 2>&1 &
api_pid=$!
api_answers() {
  node -e 'fetch(process.argv[1]).then((r) => process.exit(r.ok ? 0 : 1), () => process.exit(1))' "http://127.0.0.1:$port/__test/hooks"
}
wait_until api_answers || fail_all "$work/api.log"

# The probes get the demo account and the session's key ahead of themselves.
for run in first history scan second; do
  {
    printf 'window.__SIGNIN_EMAIL__ = "sahip@ulmora.test";\nwindow.__SIGNIN_PASSWORD__ = "ulmora-sahip";\n'
    printf 'window.__SIGNIN_KEY__ = "sb-127-auth-token";\n'
    cat "$probes/probe-common.js" "$probes/$run-run.js"
  } >"$work/$run.js"
done

# Both starts share one session bus and keyring, and one profile.
cat >"$work/runs.sh" <<'RUNS'
#!/usr/bin/env bash
root=$1 work=$2 program=$3
# shellcheck source=../lib/desktop-suite.sh
. "$root/scripts/lib/desktop-suite.sh"
export NO_AT_BRIDGE=1
run_probe "$work/first" ULMORA-SIGNIN true "$program" "$work/first.js"
run_probe "$work/history" ULMORA-SIGNIN true "$work/history-program.sh" "$work/history.js"
run_probe "$work/scan" ULMORA-SIGNIN true "$work/scan-program.sh" "$work/scan.js"
run_probe "$work/second" ULMORA-SIGNIN true "$program" "$work/second.js"
exit 0
RUNS
bash "$root/apps/desktop/native/tests/secure/with-keyring.sh" keyring bash "$work/runs.sh" "$root" "$work" "$program" \
  >"$work/keyring.out" 2>&1

report_probe "$work/first" ULMORA-SIGNIN "$work/keyring.out" \
  signs_in_in_the_window session_kept_in_the_credential_store session_not_in_local_storage
report_probe "$work/history" ULMORA-SIGNIN "$work/input.log" mouse_back_and_forward_move_one_step_in_the_page
report_probe "$work/scan" ULMORA-SIGNIN "$work/input.log" two_scans_in_a_row_add_each_product_in_order
report_probe "$work/second" ULMORA-SIGNIN "$work/keyring.out" still_signed_in_after_restart signing_out_clears_the_credential_store
exit 0
