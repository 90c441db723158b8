// Prints "<passed> <failed>" summed over the JUnit XML files given.
// With --names <file> first, also writes the failed cases' names to that
// file, one a line: "<classname> > <name>".
// A test case counts as failed when it holds a <failure> or <error>; skipped
// cases count as neither. A report cut off inside a case (its writer was
// ended, or the disk filled) counts that case as failed: what it would have
// said is unknown, and an unknown result is not a pass.
import { readFileSync, writeFileSync } from 'node:fs';
import { unescape } from './xml-text.mjs';

const args = process.argv.slice(2);
const namesFile = args[0] === '--names' ? args[1] : null;
const files = namesFile === null ? args : args.slice(2);
const names = [];
const attribute = (c, key) => unescape(new RegExp(`\\b${key}="([^"]*)"`).exec(c)?.[1] ?? '');

let passed = 0;
let failed = 0;
for (const file of files) {
  let xml;
  try {
    xml = readFileSync(file, 'utf8');
  } catch {
    failed += 1; // a suite that wrote no report did not pass
    names.push(`(no report in ${file})`);
    continue;
  }
  const whole = /<testcase\b[^>]*?(?:\/>|>[\s\S]*?<\/testcase>)/g;
  let end = 0;
  for (const match of xml.matchAll(whole)) {
    const c = match[0];
    end = match.index + c.length;
    if (/<(failure|error)\b/.test(c)) {
      failed += 1;
      names.push(`${attribute(c, 'classname')} > ${attribute(c, 'name')}`);
    } else if (/<skipped\b/.test(c)) continue;
    else passed += 1;
  }
  const cut = xml.slice(end);
  if (/<testcase\b/.test(cut)) {
    failed += 1;
    names.push(`${attribute(cut, 'classname')} > ${attribute(cut, 'name')} (its report was cut off)`);
  }
}
if (namesFile !== null) writeFileSync(namesFile, names.map((name) => `${name}\n`).join(''));
console.log(`${passed} ${failed}`);
