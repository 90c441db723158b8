import { defineConfig } from '@playwright/test';
import { BROWSER_TEST_MS, IN_PROCESS_MS } from '../shell/testing/patience';

/**
 * Browser tests of the front-end against the stand-in API, in Debian's
 * Chromium. scripts/suites/50-e2e.sh builds the front-end, starts the
 * stand-in and a static server on loopback ports and passes their
 * addresses in E2E_BASE_URL and E2E_API_URL.
 */
export default defineConfig({
  testDir: '.',
  testMatch: '**/*.spec.ts',
  // One stand-in serves every test and each test starts from its demo data.
  workers: 1,
  fullyParallel: false,
  // Never tried again: a test that passes only on a second try is a fault to
  // find, and a retry would report it as passed.
  retries: 0,
  forbidOnly: true,
  // A time-out tells a hung test or a missing element from a slow machine,
  // never a fast page from a slow one (shell/testing/patience.ts): each find,
  // wait, action and navigation in the page has the in-process bound, so a
  // test waiting for what never comes fails in about a minute; the stand-in's
  // start and the build, which the suite's script waits for, have the patience.
  timeout: BROWSER_TEST_MS,
  expect: { timeout: IN_PROCESS_MS },
  outputDir: process.env.E2E_OUTPUT_DIR ?? '/tmp/ulmora-e2e-output',
  reporter: [['list'], ['junit', { outputFile: process.env.E2E_JUNIT ?? '/tmp/ulmora-e2e-output/e2e.xml' }]],
  use: {
    baseURL: process.env.E2E_BASE_URL,
    actionTimeout: IN_PROCESS_MS,
    navigationTimeout: IN_PROCESS_MS,
    locale: 'tr-TR',
    timezoneId: 'Europe/Istanbul',
    viewport: { width: 1366, height: 860 },
    trace: 'off',
    launchOptions: {
      executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
      args: [
        '--no-sandbox',
        '--disable-gpu',
        '--disable-quic',
        '--no-first-run',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
      ],
    },
  },
  projects: [{ name: 'chromium', use: { browserName: 'chromium', headless: true } }],
});
