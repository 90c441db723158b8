#!/usr/bin/env bash
# with-display.sh <command...>: runs the command under a virtual display of
# its own (start_display in desktop-suite.sh), which ends after it; exits
# with the command's status.
set -uo pipefail
# shellcheck source=desktop-suite.sh
. "$(dirname "$0")/desktop-suite.sh"
dir=$(mktemp -d /tmp/ulmora-display.XXXXXX)
display_pid=
trap '[ -z "$display_pid" ] || kill "$display_pid" 2>/dev/null; rm -rf "$dir"' EXIT
start_display "$dir/display" || exit 1
status=0
"$@" || status=$?
exit "$status"
