#!/usr/bin/env bash
# A Vitest run that ended by itself: its report holds the failure it also
# named as it happened, beside a passing case of the same file.
set -uo pipefail
cp "$FIXTURE_FAILED_SO_FAR" "$ULMORA_REPORTS/failed-so-far.jsonl"
cat >"$ULMORA_REPORTS/vitest.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8" ?>
<testsuites name="vitest tests" tests="2" failures="1" errors="0">
<testsuite name="cut-off.test.mjs" tests="2" failures="1" errors="0" skipped="0">
<testcase classname="cut-off.test.mjs" name="a run ended in the middle &gt; passes first"></testcase>
<testcase classname="cut-off.test.mjs" name="a run ended in the middle &gt; fails before the end"><failure message="İptal">İptal</failure></testcase>
</testsuite>
</testsuites>
XML
exit 1
