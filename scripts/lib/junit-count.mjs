// Prints "<passed> <failed>" summed over the JUnit XML files given.
// A test case counts as failed when it holds a <failure> or <error>; skipped
// cases count as neither.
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
  const cases = xml.match(/<testcase\b[^>]*?(?:\/>|>[\s\S]*?<\/testcase>)/g) ?? [];
  for (const c of cases) {
    if (/<(failure|error)\b/.test(c)) failed += 1;
    else if (/<skipped\b/.test(c)) continue;
    else passed += 1;
  }
}
console.log(`${passed} ${failed}`);
