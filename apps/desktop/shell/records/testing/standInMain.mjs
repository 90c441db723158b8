/**
 * Test equipment: the stand-in API as the component tests run it (through
 * tsx, see `standInProcess.ts`). It ends itself when its stdin closes, so a
 * test run that dies without stopping it does not leave it behind.
 */
process.stdin.on('end', () => process.kill(process.pid, 'SIGTERM'));
process.stdin.on('error', () => process.kill(process.pid, 'SIGTERM'));
process.stdin.resume();

await import(new URL('../../../../../dev/api/src/main.ts', import.meta.url).href);
