// Round trip of the page bridge: 1,000 back-to-back invoke('computer_name')
// calls from the page. The page's clock has a 1 ms grain, so each round trip
// is taken from the host's arrival times of consecutive calls (the next call
// leaves as soon as the previous one resolved).
//
//   node measure.mjs <program> <calls>
import { median, percentile, sleep, startProgram } from '../lib.mjs';

const [program, callsText] = process.argv.slice(2);
const calls = Number(callsText ?? 1000);

const script = `if (window.top === window) (async () => {
  const bridge = window.__ULMORA__;
  await new Promise((r) => setTimeout(r, 1500));   // let the page settle
  for (let i = 0; i < 200; i++) await bridge.invoke('computer_name', {});
  await bridge.invoke('__bench_begin', {}).catch(() => {});
  const start = performance.now();
  for (let i = 0; i < ${calls}; i++) await bridge.invoke('computer_name', {});
  const total = performance.now() - start;
  await bridge.invoke('__bench_end', {}).catch(() => {});
  console.log('ULMORA-BENCH-DONE ' + total);
})();`;

const run = startProgram(program, script, 'ULMORA-BENCH-DONE ', ['--test-bridge-trace']);
const pageTotal = Number(await run.found);
await run.stop();
await sleep(100);
const trace = JSON.parse(run.after('ULMORA-BRIDGE-TRACE '));
const begin = trace.findIndex(([command]) => command === '__bench_begin');
const end = trace.findIndex(([command]) => command === '__bench_end');
const window = trace.slice(begin + 1, end + 1);
const foreign = window.filter(([command]) => command !== 'computer_name' && command !== '__bench_end').length;
const gaps = [];
for (let i = 1; i < window.length; i++) gaps.push((window[i][1] - window[i - 1][1]) / 1000);

console.log(`\nbridge round trip, invoke('computer_name') to its answer, ${gaps.length} calls`);
console.log(
  `  median ${median(gaps).toFixed(3)} ms   p99 ${percentile(gaps, 99).toFixed(3)} ms   max ${Math.max(...gaps).toFixed(3)} ms`,
);
console.log(`  page's own clock: ${(pageTotal / calls).toFixed(3)} ms per call on average`);
if (foreign) console.log(`  (${foreign} calls of the page's own code fell inside the measured run)`);
