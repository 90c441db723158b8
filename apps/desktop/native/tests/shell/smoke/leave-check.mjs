// Reads the output of the leave run (leave-run.js) on its input: the lines
// its empty documents printed, its home page's result and the host's log.
// `node leave-check.mjs <check>` prints why the check failed and exits 1, or
// exits 0:
//   empty_document_has_no_bridge   each try's empty document ran the check
//                                  without the bridge
//   empty_document_gets_no_answer  no empty document got an answer, and every
//                                  message one sent reached the host and was
//                                  dropped there as one from outside the
//                                  program's origin
import { readFileSync } from 'node:fs';

const lines = readFileSync(0, 'utf8').split('\n');
const read = (marker) =>
  lines
    .filter((line) => line.includes(marker + ' {'))
    .map((line) => JSON.parse(line.slice(line.indexOf(marker + ' {') + marker.length + 1)));
const fail = (text) => {
  console.log(text);
  process.exit(1);
};

const tries = (read('ULMORA-SMOKE')[0] || {}).tries;
const leave = read('ULMORA-LEAVE');
const arrived = leave.filter((line) => 'bridge' in line);
if (!tries || arrived.length !== tries) fail(`${arrived.length} empty documents ran the check, of ${tries} tries`);

const check = process.argv[2];
if (check === 'empty_document_has_no_bridge') {
  const bridged = arrived.filter((line) => line.bridge);
  if (bridged.length) fail(`${bridged.length} of ${tries} had the bridge: ${JSON.stringify(bridged.slice(0, 3))}`);
} else if (check === 'empty_document_gets_no_answer') {
  const answered = leave.filter((line) => 'answered' in line);
  if (answered.length) fail(`${answered.length} answers in ${tries} tries: ${JSON.stringify(answered.slice(0, 3))}`);
  const posted = leave.filter((line) => 'posted' in line).length;
  const dropped = lines.filter((line) =>
    line.includes("ulmora: dropped a bridge message from outside the program's origin"),
  ).length;
  if (posted === 0 || dropped !== posted) {
    fail(`${posted} messages sent, ${dropped} dropped by the host as from outside the program's origin`);
  }
} else {
  fail('no such check: ' + check);
}
