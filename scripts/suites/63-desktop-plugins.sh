#!/usr/bin/env bash
# Starts the real desktop program (test build) under Xvfb and calls the shell
# plug-in commands from inside its page: app version, zoom, refusals of the
# permission check, open URL and reveal through a stand-in xdg-open on PATH
# that records its arguments. Each check is one JUnit case.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${ULMORA_NATIVE_BUILD:-$root/build/native-test}
report="$ULMORA_REPORTS/desktop-plugins.xml"
case_=("$root/scripts/lib/junit-case.sh" "$report" desktop-plugins)

if [ ! -f "$root/apps/desktop/dist/index.html" ]; then
  (cd "$root/apps/desktop" && npx vite build --logLevel warn) || exit 1
fi
cmake -S "$root/apps/desktop/native" -B "$build" -G Ninja -DULMORA_TEST_BUILD=ON >/dev/null || exit 1
cmake --build "$build" --target ulmora || exit 1
program="$build/src/app/ulmora"

work=$(mktemp -d /tmp/ulmora-plugins.XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config"
export NO_AT_BRIDGE=1

# The stand-in opener: every run appends its argument count and arguments.
mkdir -p "$work/bin" "$work/Belgeler"
cat >"$work/bin/xdg-open" <<SCRIPT
#!/bin/sh
{ echo "\$#"; for a in "\$@"; do printf '%s\n' "\$a"; done; } >>"$work/opened.log"
SCRIPT
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"
file="$work/Belgeler/ulmora-2026-12-13.xlsx"
echo x >"$file"
url='https://wa.me/905321234567?text=Cihaz%C4%B1n%C4%B1z hazır; $(id)'

{
  printf 'window.__PROBE_URL__ = %s;\nwindow.__PROBE_FILE__ = %s;\n' \
    "$(node -e 'console.log(JSON.stringify(process.argv[1]))' "$url")" \
    "$(node -e 'console.log(JSON.stringify(process.argv[1]))' "$file")"
  cat "$root/apps/desktop/native/tests/plugins/page/probe.js"
} >"$work/probe.js"

# The session bus of dbus-run-session has no file manager, so reveal falls
# back to opening the folder, which the stand-in records.
dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1000x24" \
  sh -c 'echo $$ >"$1"; exec "$2" --test-script="$3"' sh "$work/pid" "$program" "$work/probe.js" \
  >"$work/out" 2>"$work/err" &
wrapper=$!
waited=0
while ! cat "$work/out" "$work/err" 2>/dev/null | grep -q 'ULMORA-PLUGINS '; do
  if ! kill -0 "$wrapper" 2>/dev/null || [ $waited -ge 300 ]; then break; fi
  sleep 0.1
  waited=$((waited + 1))
done
sleep 0.3  # the stand-in opener runs detached
if [ -s "$work/pid" ]; then kill -TERM "$(cat "$work/pid")" 2>/dev/null; fi
wait "$wrapper" 2>/dev/null

line=$(cat "$work/out" "$work/err" | grep -o 'ULMORA-PLUGINS .*' | head -1 | cut -d' ' -f2-)
for check in app_version zoom_scales_the_page commands_outside_the_table_are_refused open_url_within_the_scope \
  reveal_item_in_dir; do
  detail="$work/$check.txt" status=0
  if [ -z "$line" ]; then
    { echo "the page printed no result"; tail -c 3000 "$work/err"; tail -c 2000 "$work/out"; } >"$detail"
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

# What reached the system: the address as one argument, then the folder.
expected=$(printf '1\n%s\n1\n%s\n' "$url" "$work/Belgeler")
detail="$work/opened.txt" status=0
if [ "$(cat "$work/opened.log" 2>/dev/null)" != "$expected" ]; then
  { echo "expected:"; echo "$expected"; echo "got:"; cat "$work/opened.log" 2>/dev/null; } >"$detail"
  status=1
fi
"${case_[@]}" the_system_got_the_address_and_the_folder "$status" "$detail"
[ $status -eq 0 ] && echo "ok   the_system_got_the_address_and_the_folder" || { echo "FAIL the_system_got_the_address_and_the_folder"; cat "$detail"; }
exit 0
