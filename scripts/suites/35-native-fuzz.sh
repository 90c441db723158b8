#!/usr/bin/env bash
# Builds the native fuzz target with clang (libFuzzer, address and undefined-
# behaviour sanitizers) and runs it for a short while over the readers of
# outside input: the argument reader, the page's messages, print targets, the
# update manifest, minisign keys and signatures, the e-Devlet URL and cookie
# rules. Inputs reach a megabyte, deep past the reader's nesting limit. One
# JUnit case: the run ended without a crash, a hang or a broken promise.
#   FUZZ_SECONDS=<n> (default 60)
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${ULMORA_FUZZ_BUILD:-$root/build/native-fuzz}
report="$ULMORA_REPORTS/native-fuzz.xml"
seconds=${FUZZ_SECONDS:-60}
name="fuzz_readers_${seconds}s_without_a_crash"

work=$(mktemp -d /tmp/ulmora-fuzz.XXXXXX)
trap 'rm -rf "$work"' EXIT

if ! { cmake -S "$root/apps/desktop/native" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DULMORA_FUZZ=ON \
  -DULMORA_BUILD_TESTS=OFF >"$work/build.log" 2>&1 && cmake --build "$build" --target ulmora_fuzz >>"$work/build.log" 2>&1; }; then
  bash "$root/scripts/lib/junit-case.sh" "$report" native-fuzz "$name" 1 "$work/build.log"
  echo "FAIL $name: the fuzz target did not build"
  tail -20 "$work/build.log"
  exit 1
fi

# Beside the committed seeds, two inputs of about a megabyte nested far past
# the reader's limit, which mutations would take long to grow to.
mkdir -p "$work/corpus"
node -e '
  const fs = require("fs");
  const dir = process.argv[1];
  const key = "0123456789abcdef0123456789abcdef";
  fs.writeFileSync(dir + "/deep-arguments", `["${key}","computer_name",{"a":` + "[".repeat(500000) + "]".repeat(500000) + `,"b":1}]`);
  fs.writeFileSync(dir + "/deep-members", "{\"a\":".repeat(200000));' "$work/corpus"

# A single input takes well under a second; the generous time-out still
# catches a reader that loops, without taking a machine that stalls the
# sanitizer's allocator for a while for a hang.
status=0
"$build/fuzz/ulmora_fuzz" -max_total_time="$seconds" -max_len=1200000 -timeout=120 -rss_limit_mb=4096 \
  -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" "$root/apps/desktop/native/fuzz/seeds" \
  >"$work/fuzz.log" 2>&1 || status=$?
runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/fuzz.log" | grep -o '[0-9]*$')
if [ "$status" -ne 0 ]; then
  {
    echo "the fuzz run ended with status $status"
    grep -A40 -E '==ERROR|broken promise|deadly signal|Test unit written' "$work/fuzz.log" | head -80
    for crash in "$work"/crash-* "$work"/timeout-* "$work"/oom-*; do
      [ -f "$crash" ] && { echo "input $(basename "$crash") (base64):"; head -c 3000 "$crash" | base64; }
    done
  } >"$work/detail.txt"
  bash "$root/scripts/lib/junit-case.sh" "$report" native-fuzz "$name" 1 "$work/detail.txt"
  echo "FAIL $name"
  cat "$work/detail.txt"
else
  bash "$root/scripts/lib/junit-case.sh" "$report" native-fuzz "$name" 0
  echo "ok   $name: ${runs:-?} inputs, none crashed"
fi
exit 0
