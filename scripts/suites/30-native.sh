#!/usr/bin/env bash
# Builds the front-end and the native host, then runs the host's unit tests.
# The printer tests' listeners take the fixed loopback port 9100.
# holds: loopback-9100
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../lib/desktop-suite.sh
. "$root/scripts/lib/desktop-suite.sh"
log=$(mktemp /tmp/ulmora-native-build.XXXXXX)
trap 'rm -f "$log"' EXIT
native_test_build >"$log" 2>&1 ||
  not_run "$ULMORA_REPORTS/ctest.xml" native "the host's unit tests (the build failed)" "$log"
# Each wait inside a test has the suite's patience (tests/support/patience.h
# reads the same variable); a test as a whole is taken for hung after
# $run_patience seconds.
ctest --test-dir "$native_build" --output-on-failure -j"$(nproc)" --timeout "$run_patience" \
  --output-junit "$ULMORA_REPORTS/ctest.xml"
