#!/usr/bin/env bash
# Runs every test suite of the project and ends with one line
# "N passed, N failed" summed over all of them.
# Each suite is a script in scripts/suites/; it writes JUnit XML files into
# the folder given as $ULMORA_REPORTS and exits non-zero if it could not run.
#
# Suites run side by side, up to $ULMORA_JOBS at a time: unless told, one for
# every two cores the run may use (nproc, which honours taskset), and never
# fewer than two, since a suite spends much of its time waiting on a program
# it started; 1 runs them one after another. The suites themselves spread
# their builds and tests over those same cores. A suite's output is kept in a file and
# printed whole, between its "=== suite" lines, once it has ended. A suite
# that needs something only one suite may have at a time (a fixed loopback
# port, say) names it in a line of its own near the top:
#   # holds: <resource> [<resource>...]
# and no two suites that name the same resource run together. The suites
# that took longest start first (scripts/suite-times, and the last run's own
# figures in build/suite-times), the others after them in the order of their
# names.
# A suite that runs longer than $ULMORA_SUITE_LIMIT seconds (3600 unless
# told: the slowest suite, the front-end's unit tests, has taken 45 min on
# two cores that other work kept busy) is ended, its own processes only, and
# counted as one failed case that names it; the others go on and report.
# A suite whose framework writes its report only once it has ended
# (Vitest's, which leaves the file empty until then) names each failure as
# it happens too, one JSON line in $ULMORA_REPORTS/failed-so-far.jsonl;
# the failures named there that no report the suite wrote holds (its run
# ended past the limit, or crashed, whatever other part of it reported) are
# counted and named from those lines, so the failures before its end keep
# their names, and those a written report holds are not counted twice.
# Before that last line, a run with failures names each failed case under
# "failed:", so that the end of the output alone says what to look at.
#   ULMORA_SUITES=<name>[,<name>]  runs only those suites
#   ULMORA_SKIP_INSTALL=1          skips the dependency install
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if [ "${ULMORA_SKIP_INSTALL:-0}" != 1 ]; then
  bash scripts/install-deps.sh || { echo "installing dependencies failed"; echo "0 passed, 1 failed"; exit 1; }
fi

reports=$(mktemp -d /tmp/ulmora-reports.XXXXXX)
# What the suites build for this run they build once (desktop-suite.sh).
export ULMORA_RUN=$reports
cores=$(nproc)
jobs=${ULMORA_JOBS:-$((cores / 2 > 2 ? cores / 2 : 2))}
limit=${ULMORA_SUITE_LIMIT:-3600}
only=${ULMORA_SUITES:-}
times=$root/build/suite-times
mkdir -p "$root/build"
touch "$times"

# The suites to run, the longest first.
suites=()
for suite in scripts/suites/*.sh; do
  name=$(basename "$suite" .sh)
  if [ -n "$only" ] && [[ ",$only," != *",$name,"* ]]; then continue; fi
  suites+=("$name")
done
mapfile -t suites < <(
  for name in "${suites[@]}"; do
    seconds=$(awk -v n="$name" '$1 == n { s = $2 } END { print s + 0 }' scripts/suite-times "$times")
    printf '%s %s\n' "$seconds" "$name"
  done | sort -s -k1,1nr | cut -d' ' -f2
)

# holds <name>: the resources the suite names in its "# holds:" line.
holds() {
  sed -n 's/^# holds: *//p' "scripts/suites/$1.sh" | head -1
}

# count_reports <dir> <names>: "<passed> <failed>" over the JUnit reports in
# it; the failed cases' names go to the file <names>.
count_reports() {
  local files
  shopt -s nullglob
  files=("$1"/*.xml)
  shopt -u nullglob
  node scripts/lib/junit-count.mjs --names "$2" "${files[@]}"
}

# run_suite <name>: runs the suite with its output in $reports/<name>.log and
# writes "<passed> <failed> <seconds>" to $reports/<name>.result. timeout
# gives the suite a process group of its own and ends that group alone once
# the time limit has passed: first with TERM, on which the suite's own exit
# trap ends what it started elsewhere (a server in a session of its own, a
# wine prefix), then, two minutes on, with KILL.
run_suite() {
  local name=$1 dir=$reports/$1 start rc p f seconds written
  mkdir -p "$dir"
  start=$(date +%s)
  ULMORA_REPORTS="$dir" timeout -k 120 "$limit" bash "scripts/suites/$name.sh" </dev/null >"$reports/$name.log" 2>&1
  rc=$?
  seconds=$(($(date +%s) - start))
  if [ -s "$dir/failed-so-far.jsonl" ]; then
    shopt -s nullglob
    written=("$dir"/*.xml)
    shopt -u nullglob
    node scripts/lib/junit-failed-so-far.mjs "$dir/failed-so-far.jsonl" "$dir/failed-so-far.xml" "$name" \
      "${written[@]}" >>"$reports/$name.log"
  fi
  if { [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; } && [ "$seconds" -ge "$limit" ]; then
    echo "suite $name ran past its limit of $limit s and was ended" >"$dir/time-limit.txt"
    cat "$dir/time-limit.txt" >>"$reports/$name.log"
    bash scripts/lib/junit-case.sh "$dir/time-limit.xml" "$name" \
      "$name ends within the limit of $limit s for one suite (ULMORA_SUITE_LIMIT)" 1 "$dir/time-limit.txt"
  fi
  read -r p f < <(count_reports "$dir" "$reports/$name.failed")
  if [ "$rc" -ne 0 ] && [ "$f" -eq 0 ]; then
    # The suite broke before its tests could report (build failure, crash),
    # or its framework failed besides its cases (a worker that never started).
    echo "the suite ended with exit code $rc, though no case it reported failed (its output says why)" >"$reports/$name.failed"
    f=1
  elif [ "$p" -eq 0 ] && [ "$f" -eq 0 ]; then
    # A suite that ran no test at all has lost its tests somewhere.
    echo "suite $name ran no tests" >>"$reports/$name.log"
    echo "the suite ran no tests" >"$reports/$name.failed"
    f=1
  fi
  echo "$p $f $seconds" >"$reports/$name.result"
}

total_passed=0
total_failed=0
declare -A running=()  # pid -> suite
declare -A held=()     # resource -> suite
pending=("${suites[@]}")

# finish <pid>: prints the ended suite's output and its counts.
finish() {
  local name=${running[$1]} p=0 f=1 seconds=0 resource
  unset "running[$1]"
  for resource in $(holds "$name"); do unset "held[$resource]"; done
  if [ -s "$reports/$name.result" ]; then
    read -r p f seconds <"$reports/$name.result"
  else
    echo "the suite left no result" >"$reports/$name.failed"
  fi
  echo "=== suite $name"
  cat "$reports/$name.log"
  echo "=== suite $name: $p passed, $f failed ($seconds s)"
  total_passed=$((total_passed + p))
  total_failed=$((total_failed + f))
  awk -v n="$name" '$1 != n' "$times" >"$times.new"
  echo "$name $seconds" >>"$times.new"
  mv "$times.new" "$times"
}

while [ ${#pending[@]} -gt 0 ] || [ ${#running[@]} -gt 0 ]; do
  # Start what may start: a free place, and none of its resources held.
  waiting=()
  for name in "${pending[@]}"; do
    free=1
    for resource in $(holds "$name"); do [ -z "${held[$resource]:-}" ] || free=0; done
    if [ "${#running[@]}" -lt "$jobs" ] && [ "$free" = 1 ]; then
      for resource in $(holds "$name"); do held[$resource]=$name; done
      run_suite "$name" &
      running[$!]=$name
    else
      waiting+=("$name")
    fi
  done
  pending=("${waiting[@]}")
  [ ${#running[@]} -gt 0 ] || break
  ended=
  wait -n -p ended
  if [ -n "$ended" ] && [ -n "${running[$ended]:-}" ]; then finish "$ended"; fi
done
if [ "$total_failed" -gt 0 ]; then
  echo "failed:"
  for name in "${suites[@]}"; do
    [ ! -s "$reports/$name.failed" ] || awk -v n="$name" '{ print "  " n ": " $0 }' "$reports/$name.failed"
  done
fi
echo "$total_passed passed, $total_failed failed"
[ "$total_failed" -eq 0 ]
