#!/usr/bin/env bash
# Builds the native fuzz target with clang (libFuzzer, address and undefined-
# behaviour sanitizers) over the readers of outside input: the argument
# reader, the page's messages, print targets, the update manifest, minisign
# keys and signatures, the e-Devlet URL and cookie rules. Two JUnit cases:
#  - the replay: every committed input (apps/desktop/native/fuzz/seeds, past
#    crashes among them as crash-*) and two inputs of about a megabyte nested
#    far past the reader's limit, each run once; the same verdict every time;
#  - the exploration: mutations from those inputs for a while. A crash, hang
#    or out-of-memory it finds is saved into the seeds folder under its hash
#    and reported with the input, so once committed the replay repeats it.
#   FUZZ_SECONDS=<n> (default 60) for the exploration
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${ULMORA_FUZZ_BUILD:-$root/build/native-fuzz}
report="$ULMORA_REPORTS/native-fuzz.xml"
seconds=${FUZZ_SECONDS:-60}
seeds="$root/apps/desktop/native/fuzz/seeds"
replay="fuzz_readers_replay_of_every_seed_and_past_crash"
name="fuzz_readers_${seconds}s_without_a_crash"

work=$(mktemp -d /tmp/ulmora-fuzz.XXXXXX)
trap 'rm -rf "$work"' EXIT

if ! { cmake -S "$root/apps/desktop/native" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DULMORA_FUZZ=ON \
  -DULMORA_BUILD_TESTS=OFF >"$work/build.log" 2>&1 && cmake --build "$build" --target ulmora_fuzz >>"$work/build.log" 2>&1; }; then
  for case in "$replay" "$name"; do
    bash "$root/scripts/lib/junit-case.sh" "$report" native-fuzz "$case" 1 "$work/build.log"
  done
  echo "FAIL the fuzz target did not build"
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
limits=(-timeout=120 -rss_limit_mb=4096)

# The replay: each input once, in a fixed order, nothing mutated.
status=0
mapfile -t inputs < <(find "$work/corpus" "$seeds" -type f | LC_ALL=C sort)
"$build/fuzz/ulmora_fuzz" "${limits[@]}" -runs=1 "${inputs[@]}" >"$work/replay.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  {
    echo "replaying the committed inputs ended with status $status"
    grep -B2 -A40 -E '==ERROR|broken promise|deadly signal|ALARM|out-of-memory' "$work/replay.log" | head -80
    grep -E '^Running: ' "$work/replay.log" | tail -1
  } >"$work/replay.txt"
  bash "$root/scripts/lib/junit-case.sh" "$report" native-fuzz "$replay" 1 "$work/replay.txt"
  echo "FAIL $replay"
  cat "$work/replay.txt"
else
  bash "$root/scripts/lib/junit-case.sh" "$report" native-fuzz "$replay" 0
  echo "ok   $replay: ${#inputs[@]} inputs, none crashed"
fi

# The exploration. New inputs that widen the coverage go to the temporary
# corpus (the first folder), never into the committed one.
status=0
"$build/fuzz/ulmora_fuzz" "${limits[@]}" -max_total_time="$seconds" -max_len=1200000 \
  -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" "$seeds" \
  >"$work/fuzz.log" 2>&1 || status=$?
runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/fuzz.log" | grep -o '[0-9]*$')
if [ "$status" -ne 0 ]; then
  {
    echo "the fuzz run ended with status $status"
    grep -A40 -E '==ERROR|broken promise|deadly signal|Test unit written' "$work/fuzz.log" | head -80
    for found in "$work"/crash-* "$work"/timeout-* "$work"/oom-* "$work"/leak-*; do
      [ -f "$found" ] || continue
      # Kept under its kind and hash, so the same crash found twice is one file.
      kept="$seeds/crash-$(basename "$found" | cut -d- -f1)-$(sha1sum "$found" | cut -c1-16)"
      cp "$found" "$kept"
      echo "saved as ${kept#"$root"/}: commit it, and the replay repeats it from then on"
      echo "input ($(wc -c <"$found") bytes, first 3000 as base64):"
      head -c 3000 "$found" | base64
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
