#!/usr/bin/env bash
# A suite whose report was cut off inside a failing case (its writer ended
# half-way), and which itself ended 0.
set -euo pipefail
printf '%s' '<?xml version="1.0" encoding="UTF-8"?>
<testsuites><testsuite name="cut-off"><testcase classname="cut-off" name="whole and passing"></testcase>
<testcase classname="cut-off" name="cut off"><failure message="expected 3, got' >"$ULMORA_REPORTS/cut-off.xml"
