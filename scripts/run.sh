#!/usr/bin/env bash
# Installs what is missing, builds the front-end and the desktop program, and
# starts it against the local stand-in API. Without a display it serves the
# web build on a loopback address instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

echo "building the front-end"
(cd apps/desktop && npx vite build --logLevel warn)

api_port=8787
api_group=""
stop_api() {
  # The stand-in was started in a process group of its own: stop that group.
  if [ -n "$api_group" ]; then kill -TERM -- "-$api_group" 2>/dev/null || true; fi
}
trap stop_api EXIT

api_answers() {
  node -e 'fetch(process.argv[1]).then(() => process.exit(0), () => process.exit(1))' \
    "http://127.0.0.1:$api_port/" 2>/dev/null
}

start_api() {
  [ -f dev/api/src/main.ts ] || return 0
  if api_answers; then
    echo "the stand-in API already answers on 127.0.0.1:$api_port"
    return 0
  fi
  echo "starting the stand-in API on 127.0.0.1:$api_port"
  ULMORA_API_PORT=$api_port setsid npm run start --silent -w @ulmora/dev-api &
  api_group=$!
  for _ in $(seq 1 150); do
    if api_answers; then return 0; fi
    if ! kill -0 "$api_group" 2>/dev/null; then
      echo "the stand-in API did not start" >&2
      exit 1
    fi
    sleep 0.2
  done
  echo "the stand-in API did not answer within 30 s" >&2
  exit 1
}

# The sign-in screen says nothing of the demo: name its accounts, read from
# the stand-in's own table so the list cannot drift from what it accepts.
print_demo_accounts() {
  echo
  echo "Sign in with a demo account (passwords for the demo only; dev/README.md says more):"
  (cd dev/api && node --import tsx --input-type=module -e "
    const { DEMO_ACCOUNTS } = await import('./src/store/demo.ts');
    const who = {
      owner: 'owner of Tekno GSM', manager: 'manager, Beşiktaş', staff: 'staff, Merkez',
      staffBesiktas: 'staff, Beşiktaş', admin: 'platform administrator', sales: 'platform sales team',
      noShop: 'a user without a shop (onboarding)', secondOwner: 'owner of the second shop',
    };
    for (const [key, { email, password, name }] of Object.entries(DEMO_ACCOUNTS))
      console.log('  ' + email.padEnd(24) + password.padEnd(20) + (who[key] ?? name));
  ") || echo "  (the list could not be read; see dev/README.md)"
  echo
}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo
  echo "No display here (DISPLAY and WAYLAND_DISPLAY are not set), so the desktop window cannot open."
  start_api
  print_demo_accounts
  echo "Serving the web build instead: open http://127.0.0.1:4173/ in a browser (Ctrl+C stops it)."
  echo
  cd apps/desktop
  npx vite preview --host 127.0.0.1 --port 4173 --strictPort
  exit $?
fi

echo "building the desktop program"
build="$root/build/release"
cmake -S apps/desktop/native -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DULMORA_TEST_BUILD=OFF -DULMORA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target ulmora

start_api
print_demo_accounts
echo "starting Ulmora"
status=0
"$build/src/app/ulmora" || status=$?
exit $status
