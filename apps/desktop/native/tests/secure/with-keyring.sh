#!/usr/bin/env bash
# with-keyring.sh keyring|none <program> [args...]
# Runs <program> on a private D-Bus session bus that has no service
# activation, so nothing but what this script starts answers on it. With
# "keyring", a gnome-keyring-daemon with an unlocked, empty login keyring in a
# throw-away home serves the Secret Service; with "none", nobody does.
set -euo pipefail
mode=$1
shift
# shellcheck source=../../../../../scripts/lib/patience.sh
. "$(dirname "$0")/../../../../../scripts/lib/patience.sh"

if [ -z "${ULMORA_BUS_DIR:-}" ]; then
  dir=$(mktemp -d /tmp/ulmora-bus.XXXXXX)
  trap 'rm -rf "$dir"' EXIT
  cat >"$dir/session.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$dir</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  # dbus-daemon warns that it may not raise its file limit; that is harmless.
  ULMORA_BUS_DIR=$dir dbus-run-session --config-file="$dir/session.conf" -- bash "$0" "$mode" "$@" \
    2> >(grep -v 'Failed to set fd limit' >&2)
  exit
fi

export HOME=$ULMORA_BUS_DIR/home
export XDG_RUNTIME_DIR=$ULMORA_BUS_DIR/run XDG_DATA_HOME=$HOME/.local/share XDG_CONFIG_HOME=$HOME/.config
export XDG_CACHE_HOME=$HOME/.cache
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY

keyring_pid=
stop_keyring() {
  if [ -n "$keyring_pid" ]; then
    kill "$keyring_pid" 2>/dev/null || true
    wait "$keyring_pid" 2>/dev/null || true
  fi
}
trap stop_keyring EXIT

if [ "$mode" = keyring ]; then
  # A password on stdin creates and unlocks the login keyring, which becomes
  # the default collection; without one the daemon would ask a prompter.
  printf 'ulmora-test' | gnome-keyring-daemon --foreground --unlock --components=secrets >"$ULMORA_BUS_DIR/keyring.log" 2>&1 &
  keyring_pid=$!
  keyring_answers() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
      string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'
  }
  wait_until keyring_answers || true
fi

status=0
"$@" || status=$?
if [ "$status" -ne 0 ] && [ -s "$ULMORA_BUS_DIR/keyring.log" ]; then
  echo "--- gnome-keyring-daemon:" >&2
  cat "$ULMORA_BUS_DIR/keyring.log" >&2
fi
exit "$status"
