// Prints "<passed> <failed>" summed over the JUnit XML files given.
// A test case counts as failed when it holds a <failure> or <error>; skipped
// cases count as neither. A report cut off inside a case (its writer was
// ended, or the disk filled) counts that case as failed: what it would have
// said is unknown, and an unknown result is not a pass.
import { readFileSync } from 'node:fs';

let passed = 0;
let failed = 0;
for (const file of process.argv.slice(2)) {
  let xml;
  try {
    xml = readFileSync(file, 'utf8');
  } catch {
    failed += 1; // a suite that wrote no report did not pass
    continue;
  }
  const whole = /<testcase\b[^>]*?(?:\/>|>[\s\S]*?<\/testcase>)/g;
  let end = 0;
  for (const match of xml.matchAll(whole)) {
    const c = match[0];
    end = match.index + c.length;
    if (/<(failure|error)\b/.test(c)) failed += 1;
    else if (/<skipped\b/.test(c)) continue;
    else passed += 1;
  }
  if (/<testcase\b/.test(xml.slice(end))) failed += 1;
}
console.log(`${passed} ${failed}`);
