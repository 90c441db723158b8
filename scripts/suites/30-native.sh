#!/usr/bin/env bash
# Builds the front-end and the native host, then runs the host's unit tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${ULMORA_NATIVE_BUILD:-$root/build/native-test}
(cd "$root/apps/desktop" && npx vite build --logLevel warn)
cmake -S "$root/apps/desktop/native" -B "$build" -G Ninja -DULMORA_TEST_BUILD=ON >/dev/null
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 120 --output-junit "$ULMORA_REPORTS/ctest.xml"
