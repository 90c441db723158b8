#!/usr/bin/env bash
# The printer commands built for Windows with mingw-w64 and run under wine:
# a RAW job through wine's spooler to a private CUPS queue whose device is a
# loopback listener, and network printing over Winsock to another one. The
# bytes that reach each listener must be the label's bytes, unchanged. The
# queue's device listens on the fixed loopback port 9100.
# holds: loopback-9100
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=$root/apps/desktop/native
report=$ULMORA_REPORTS/windows-printer.xml
suite=windows-printer
case_() { bash "$root/scripts/lib/junit-case.sh" "$report" "$suite" "$@"; }

work=$(mktemp -d /tmp/ulmora-winprint.XXXXXX)
# The CUPS backend reads the spooled job as the unprivileged user "lp".
chmod 755 "$work"
prefix=$work/prefix
pids=()
cleanup() {
  if [ -d "$prefix" ]; then WINEPREFIX=$prefix /usr/lib/wine/wineserver -k 2>/dev/null; fi
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT

# --- cross build ---------------------------------------------------------
# The shared core and the printer module's portable sources with its Windows
# backends, through CMake.
# shellcheck source=../lib/desktop-suite.sh
. "$root/scripts/lib/desktop-suite.sh"
build_log=$work/build.log
windows_build "$build_log" wine_print_check
status=$?
case_ "cross build with mingw-w64" "$status" "$build_log"
[ "$status" -eq 0 ] || not_run "$report" "$suite" "the printer commands under wine (the cross build failed)" "$build_log"
exe=$windows_build/src/printer/wine_print_check.exe

# --- a private CUPS scheduler with a raw queue ----------------------------
cups=$work/cups
mkdir -p "$cups"/{spool,tmp,cache,state,log}
cat >"$cups/cups-files.conf" <<CONF
SystemGroup root lpadmin
ServerRoot $cups
RequestRoot $cups/spool
TempDir $cups/tmp
CacheDir $cups/cache
StateDir $cups/state
AccessLog $cups/log/access_log
ErrorLog $cups/log/error_log
PageLog $cups/log/page_log
Printcap $cups/printcap
CONF
cat >"$cups/cupsd.conf" <<CONF
Listen $cups/cups.sock
Browsing No
WebInterface No
<Location />
  Order allow,deny
  Allow localhost
</Location>
CONF
export CUPS_SERVER=$cups/cups.sock
/usr/sbin/cupsd -f -c "$cups/cupsd.conf" -s "$cups/cups-files.conf" &
pids+=($!)
scheduler_runs() { lpstat -r >/dev/null 2>&1; }
wait_until scheduler_runs

spool_device=127.0.33.1 net_device=127.0.33.2 silent=127.0.33.3
mkdir -p "$work/spool-device" "$work/net-device"
for pair in "$spool_device:$work/spool-device" "$net_device:$work/net-device"; do
  node "$native/tests/printer/raw_listener.mjs" "${pair%%:*}" "${pair#*:}" >"${pair#*:}.log" 2>&1 &
  pids+=($!)
done
for log in "$work/spool-device.log" "$work/net-device.log"; do
  wait_until grep -q ready "$log"
done
setup_log=$work/setup.log
{ lpstat -r && lpadmin -p Etiket -E -v "socket://$spool_device:9100" -m raw && grep -q ready "$work/spool-device.log" &&
  grep -q ready "$work/net-device.log"; } >"$setup_log" 2>&1
status=$?
case_ "private CUPS queue and loopback listeners" "$status" "$setup_log"
[ "$status" -eq 0 ] ||
  not_run "$report" "$suite" "the printer commands under wine (the private CUPS queue or its loopback listeners did not start)" \
    "$setup_log"

# --- the Windows program under wine -----------------------------------------
label=$work/label.zpl
printf '^XA^CI28\r\n^FO20,20^A0N,28,28^FDŞİŞLİ Teknik · ığüşöç ÇĞÖÜ ₺1.250^FS\r\n^FO20,60^BQN,2,4^FDQA,https://t.example/r/42^FS\r\n^XZ\r\n' >"$label"
out=$work/wine.out
WINEPREFIX=$prefix wine_run "$exe" Etiket "$label" "$net_device" "$silent" >"$out" 2>"$work/wine.err"
status=$?
tr -d '\r' <"$out" >"$out.txt"
checks=0
while IFS= read -r line; do
  case "$line" in
    "ok "*) case_ "${line#ok }" 0; checks=$((checks + 1)) ;;
    "FAIL "*)
      name=${line#FAIL }
      printf '%s\n' "$line" >"$work/fail.txt"
      case_ "${name%%: *}" 1 "$work/fail.txt"
      checks=$((checks + 1))
      ;;
  esac
done <"$out.txt"
if [ "$checks" -eq 0 ]; then
  cat "$out.txt" "$work/wine.err" >"$work/run.log"
  case_ "wine run of the Windows program" "${status/#0/1}" "$work/run.log"
fi

# The bytes each device received: exactly the label, once.
got_label() {
  local f
  for f in "$1"/conn-*; do
    [ -s "$f" ] && cmp -s "$f" "$label" && return 0
  done
  return 1
}
same_bytes() {
  local dir=$1 found=0
  wait_until got_label "$dir" || found=1
  if [ "$found" -ne 0 ]; then
    { echo "expected:"; od -c "$label" | head -20; for f in "$dir"/conn-*; do echo "$f:"; od -c "$f" | head -20; done
      tail -20 "$cups/log/error_log" 2>/dev/null; } >"$work/bytes.log" 2>&1
  fi
  return "$found"
}
same_bytes "$work/spool-device"
case_ "RAW spooler job reaches the CUPS device unchanged" $? "$work/bytes.log"
same_bytes "$work/net-device"
case_ "network label reaches port 9100 unchanged" $? "$work/bytes.log"
exit 0
