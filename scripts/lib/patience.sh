# shellcheck shell=bash
# shellcheck disable=SC2034  # what is set here goes to the script that sources it
# How long a suite waits for what it does not control: a program it started,
# a server, a display, a keyring, wine. Such a wait ends the moment its event
# comes; the bound only tells a hung run from a slow one, so it lies far
# beyond what a machine whose cores are all taken by other work needs:
# $ULMORA_PATIENCE seconds, 300 unless told. The native tests, the page
# probes and the front-end's tests read the same variable. A whole program
# that waits for several such events in turn (a wine check, one native test)
# is taken for hung after three times that; the suite's own limit in test.sh
# ends a run that hangs anyway.
patience=${ULMORA_PATIENCE:-300}
run_patience=$((3 * patience))

# wait_until <command...>: until the command succeeds, tried every tenth of
# a second; fails once $patience seconds have passed without it.
wait_until() {
  local until=$((SECONDS + patience))
  until "$@"; do
    [ "$SECONDS" -lt "$until" ] || return 1
    sleep 0.1
  done
}
