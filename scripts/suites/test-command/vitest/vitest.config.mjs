// A run of one file that fails once and then waits for ever, as a run ended
// at its suite's time limit is.
export default { test: { include: ['cut-off.test.mjs'], watch: false } };
