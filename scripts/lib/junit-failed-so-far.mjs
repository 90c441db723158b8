// node junit-failed-so-far.mjs <failed-so-far.jsonl> <report.xml> <suite>
// Writes the failures a suite named as they happened (one JSON object a
// line: classname, name, message) as failed cases of a JUnit report, for a
// suite that ended without writing its own report, and prints their names. A last line cut off in
// the middle still counts as one failure: what it would have said is
// unknown, and an unknown result is not a pass.
import { readFileSync, writeFileSync } from 'node:fs';

const [source, report, suite] = process.argv.slice(2);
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
    failed = { classname: suite, name: 'a failure whose record was cut off', message: line };
  }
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
