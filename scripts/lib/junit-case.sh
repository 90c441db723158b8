#!/usr/bin/env bash
# junit-case.sh <report.xml> <suite> <case> <exit-status> [message-file]
# Appends one test case to a JUnit report (created when missing), for suites
# whose tests are plain programs rather than a framework with its own report.
set -euo pipefail
report=$1 suite=$2 name=$3 status=$4 msgfile=${5:-}
esc() { sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' -e 's/"/\&quot;/g'; }
[ -f "$report" ] || printf '<?xml version="1.0" encoding="UTF-8"?>\n<testsuites>\n</testsuites>\n' >"$report"
body=""
if [ "$status" != 0 ]; then
  msg=""
  [ -n "$msgfile" ] && [ -f "$msgfile" ] && msg=$(tail -c 4000 "$msgfile" | esc)
  body="<failure message=\"exit status $status\">$msg</failure>"
fi
case_xml="<testsuite name=\"$(printf %s "$suite" | esc)\"><testcase classname=\"$(printf %s "$suite" | esc)\" name=\"$(printf %s "$name" | esc)\">$body</testcase></testsuite>"
tmp=$(mktemp)
sed '$d' "$report" >"$tmp"
printf '%s\n</testsuites>\n' "$case_xml" >>"$tmp"
mv "$tmp" "$report"
