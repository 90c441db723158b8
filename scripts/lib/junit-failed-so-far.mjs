// node junit-failed-so-far.mjs <failed-so-far.jsonl> <report.xml> <suite> [<written report.xml>...]
// Writes the failures a suite named as they happened (one JSON object a
// line: classname, name, message) as failed cases of a JUnit report, and
// prints their names, leaving out those that a report the suite did write
// already holds: a failure whose classname (its test file) names a case of
// one of the written reports was reported with that file's other cases.
// The rest were named by a run that ended without its report (at the
// suite's time limit, or crashed), whatever other part of the suite did
// report. A last line cut off in the middle still counts as one failure:
// what it would have said is unknown, and an unknown result is not a pass.
import { readFileSync, writeFileSync } from 'node:fs';
import { unescape } from './xml-text.mjs';

const [source, report, suite, ...written] = process.argv.slice(2);
const reported = new Set();
for (const file of written) {
  let xml;
  try {
    xml = readFileSync(file, 'utf8');
  } catch {
    continue;
  }
  for (const match of xml.matchAll(/<testcase\b[^>]*?\bclassname="([^"]*)"/g)) reported.add(unescape(match[1]));
}
// Whether XML can hold the character at all: not the control characters
// other than tab and the line breaks, not U+FFFE or U+FFFF.
const inXml = (character) => {
  const point = character.codePointAt(0);
  return point < 0x20 ? point === 0x09 || point === 0x0a || point === 0x0d : point !== 0xfffe && point !== 0xffff;
};
const escape = (text) =>
  [...String(text)]
    .filter(inXml)
    .join('')
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;');

const cases = [];
for (const line of readFileSync(source, 'utf8').split('\n')) {
  if (line.trim() === '') continue;
  let failed;
  try {
    failed = JSON.parse(line);
  } catch {
    failed = { classname: suite, name: 'a failure whose record was cut off', message: line, cut: true };
  }
  if (!failed.cut && typeof failed.classname === 'string' && reported.has(failed.classname)) continue;
  console.log(`failed before the suite ended: ${failed.classname ?? suite} > ${failed.name ?? 'unnamed'}`);
  const classname = escape(failed.classname ?? suite);
  const message = escape(failed.message ?? '');
  cases.push(
    `<testcase classname="${classname}" name="${escape(failed.name ?? 'unnamed')}">` +
      `<failure message="failed before the suite was ended">${message}</failure></testcase>`,
  );
}
writeFileSync(
  report,
  `<?xml version="1.0" encoding="UTF-8"?>\n<testsuites><testsuite name="${escape(suite)}">\n${cases.join('\n')}\n</testsuite></testsuites>\n`,
);
