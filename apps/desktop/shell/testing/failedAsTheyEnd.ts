/**
 * Test equipment, a reporter of Vitest's: each test that fails, as it ends,
 * one line of JSON ({classname, name, message}, named as the JUnit report
 * names its cases) appended to the file that $ULMORA_FAILED_SO_FAR names.
 * The JUnit report is written once the run has ended, so a run ended at its
 * suite's time limit leaves none; the test command then reads these lines
 * instead (scripts/lib/junit-failed-so-far.mjs), and the failures before the
 * cut still have their names. A hook's failure counts as its suite's, a
 * file's own error (one that could not be loaded) as the file's. Nothing is
 * written without the variable.
 */
import { appendFileSync } from 'node:fs';
import type { Reporter, TestCase, TestModule, TestSuite } from 'vitest/node';

type Failed = { classname: string; name: string; message: string };

function messageOf(errors: ReadonlyArray<{ message?: string; name?: string }> | undefined): string {
  return (errors ?? []).map((error) => error.message ?? error.name ?? String(error)).join('\n');
}

export default class FailedAsTheyEnd implements Reporter {
  private readonly file = process.env.ULMORA_FAILED_SO_FAR;

  private write(failed: Failed) {
    // One write of one whole line: a run ended in the middle of the next one leaves this one whole.
    if (this.file) appendFileSync(this.file, `${JSON.stringify(failed)}\n`);
  }

  onTestCaseResult(testCase: TestCase) {
    const result = testCase.result();
    if (result.state !== 'failed') return;
    this.write({
      classname: testCase.module.relativeModuleId,
      name: testCase.fullName,
      message: messageOf(result.errors),
    });
  }

  onTestSuiteResult(testSuite: TestSuite) {
    const errors = testSuite.errors();
    if (errors.length === 0) return;
    this.write({ classname: testSuite.module.relativeModuleId, name: testSuite.fullName, message: messageOf(errors) });
  }

  onTestModuleEnd(testModule: TestModule) {
    const errors = testModule.errors();
    if (errors.length === 0) return;
    this.write({
      classname: testModule.relativeModuleId,
      name: testModule.relativeModuleId,
      message: messageOf(errors),
    });
  }
}
