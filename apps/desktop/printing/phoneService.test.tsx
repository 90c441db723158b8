// @vitest-environment jsdom
import { cleanup, render, screen, waitFor } from '@testing-library/react';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, onTestFinished, vi } from 'vitest';
import NodeWebSocket from 'ws';
import { ToastStack } from '../shell';
import { resetComputerNameForTests } from '../shell/native/commands';
import { sent, target } from '../shell/records/testing/api';
import { DEMO_MERKEZ, DEMO_SHOP, startStandIn, type RunningStandIn } from '../shell/records/testing/standIn';
import { resetToastsForTests } from '../shell/ui/toasts';
import { jobFailureText, startPhonePrintService } from './phoneService';
import {
  defaultPrintSettings,
  getPrintQueueState,
  reloadPrintSettingsForTests,
  resetPrintQueueStateForTests,
  thisDeviceId,
  writePrintSettings,
  type PrintSettings,
} from './settings';
import { repairLabelData, zplRepairLabel } from './zpl';

vi.mock('../shell/api/api', () => import('../shell/records/testing/api'));

/**
 * The phone print service of a computer that serves the Merkez branch,
 * against the stand-in over real HTTP and its print-counter socket: a phone
 * sends jobs, the service claims them one by one, prints each through the
 * (fake) desktop host and reports each done or failed.
 */

let api: RunningStandIn;
beforeAll(async () => {
  api = await startStandIn();
});
afterAll(() => api.stop());

type Repair = { id: string; ticketNo: number; branchId: string };
let repairs: Repair[];
let printed: string[];
let printer: (data: string) => Promise<null>;
let stop: (() => void) | null = null;

const SETTINGS: PrintSettings = {
  ...defaultPrintSettings,
  target: { kind: 'network', host: '127.0.0.1' },
  serveQueue: true,
  queueBranchId: DEMO_MERKEZ,
};

beforeEach(async () => {
  await api.reset();
  sent.length = 0;
  localStorage.clear();
  reloadPrintSettingsForTests();
  resetPrintQueueStateForTests();
  resetComputerNameForTests();
  // The toasts are read after labels have printed, however long that took.
  resetToastsForTests({ held: true });
  writePrintSettings(SETTINGS);
  printed = [];
  printer = async () => null;
  window.__ULMORA__ = {
    desktop: true,
    invoke: async (command, args = {}) => {
      if (command === 'computer_name') return 'KASA-PC';
      if (command === 'printer_status') return null;
      if (command === 'print_raw') {
        printed.push(args.data as string);
        return printer(args.data as string);
      }
      throw new Error(`unexpected command ${command}`);
    },
  };
  const list = await api.call('GET', `/v1/shops/${DEMO_SHOP}/repairs?view=all`);
  repairs = (list.body.repairs as Repair[]).filter((r) => r.branchId === DEMO_MERKEZ);
  render(<ToastStack />);
});
afterEach(() => {
  stop?.();
  stop = null;
  cleanup();
  delete window.__ULMORA__;
});

const navigate = vi.fn();

/** The job signals the service has handled. */
let jobSignals = 0;

/** The service's socket, counting each job signal once the service's own handler has run. */
class CountingSocket extends NodeWebSocket {
  constructor(...args: ConstructorParameters<typeof NodeWebSocket>) {
    super(...args);
    // Listened to from the open on: after the service's handler, which it sets as it creates the socket.
    this.once('open', () =>
      this.on('message', (data) => {
        if (String(data) === JSON.stringify({ type: 'job' })) jobSignals++;
      }),
    );
  }
}

/** A turn of the event loop: whatever settled promises had set going has run by then. */
const nextTurn = () => new Promise((resolve) => setTimeout(resolve, 0));

function start() {
  stop = startPhonePrintService(DEMO_SHOP, 'Tekno GSM', DEMO_MERKEZ, {
    apiUrl: target.url,
    accessToken: async () => target.token,
    navigate,
    // The test page's own WebSocket mixes two realms' events; a Node client speaks the same protocol.
    WebSocket: CountingSocket as unknown as typeof WebSocket,
  });
}

/** Starts the service and waits until it holds the branch's counter with its socket open. */
async function serving() {
  start();
  await waitFor(() =>
    expect(getPrintQueueState()).toMatchObject({
      connected: true,
      mine: true,
      counter: { deviceId: thisDeviceId(), online: true },
    }),
  );
}

const phoneSends = async (repair: Repair) => {
  const answer = await api.call('POST', `/v1/shops/${DEMO_SHOP}/print-jobs`, { repairId: repair.id });
  expect(answer.status, JSON.stringify(answer.body)).toBe(200);
  return answer.body.job as { id: string };
};
const claims = () => sent.filter((r) => r.url.pathname.endsWith('/print-jobs/claim'));
const finishes = () => sent.filter((r) => r.url.pathname.endsWith('/finish')).map((r) => r.body);
const toastTitles = () => [...document.querySelectorAll('.ui-toast-title')].map((el) => el.textContent);

async function labelOf(repair: Repair) {
  const { body } = await api.call('GET', `/v1/shops/${DEMO_SHOP}/repairs/${repair.id}`);
  return zplRepairLabel(repairLabelData(body.repair, 'Tekno GSM'), SETTINGS.setup);
}

describe('the phone print service', () => {
  it('takes a free counter, then prints the jobs one at a time in order, with one more pass for signals that came meanwhile', async () => {
    // Counts the claims' answers as the service reads them.
    let claimAnswersRead = 0;
    const realFetch = globalThis.fetch;
    const answers = vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
      const answer = await realFetch(input, init);
      if (!new URL(String(input)).pathname.endsWith('/print-jobs/claim')) return answer;
      const text = answer.text.bind(answer);
      answer.text = async () => {
        const body = await text();
        claimAnswersRead++;
        return body;
      };
      return answer;
    });
    onTestFinished(() => answers.mockRestore());

    await serving();
    const [first, second, third] = repairs as [Repair, Repair, Repair];
    let release!: () => void;
    printer = () => new Promise((resolve) => (release = () => resolve(null)));
    const claimsBefore = claims().length;

    await phoneSends(first);
    await waitFor(() => expect(printed).toHaveLength(1));
    // Two more jobs (two signals) while the first label prints.
    const signalsBefore = jobSignals;
    await phoneSends(second);
    await phoneSends(third);
    // Once the service has handled both signals, a claim either of them set
    // going is on its way a turn later: nothing between a signal and its
    // claim waits on anything outside (the device is known, the token a
    // promise already settled).
    await waitFor(() => expect(jobSignals - signalsBefore).toBe(2));
    await nextTurn();
    expect(claims().length - claimsBefore).toBe(1);
    expect(printed).toHaveLength(1);
    printer = async () => null;
    release();

    await waitFor(() => expect(toastTitles()).toHaveLength(3));
    expect(toastTitles()).toEqual([first, second, third].map((r) => `#${r.ticketNo} etiketi basıldı`));
    expect(printed).toEqual([await labelOf(first), await labelOf(second), await labelOf(third)]);
    expect(finishes()).toEqual([{ ok: true }, { ok: true }, { ok: true }]);
    // first, second, third, none; then exactly one more pass that finds
    // none. Once the service has read every claim's answer, a claim that an
    // answer set going is on its way a turn later, as above.
    await waitFor(() => {
      expect(claims().length - claimsBefore).toBeGreaterThanOrEqual(5);
      expect(claimAnswersRead).toBe(claims().length);
    });
    await nextTurn();
    expect(claims().length - claimsBefore).toBe(5);
    expect(claims().every((c) => (c.body as { device: { id: string } }).device.id === thisDeviceId())).toBe(true);

    screen.getAllByRole('button', { name: 'Kaydı aç' })[0]!.click();
    expect(navigate).toHaveBeenCalledWith(`/repairs/${first.id}`);
  });

  it.each([
    [
      'a native print failure, cut to 300 characters, under the ticket number',
      () => {
        printer = () => Promise.reject('Yazıcı bağlı değil ya da kapalı. '.repeat(20));
      },
      (r: Repair) => `#${r.ticketNo} etiketi basılamadı`,
      'Yazıcı bağlı değil ya da kapalı. '.repeat(20).slice(0, 300),
    ],
    [
      'no printer chosen, under the ticket number',
      () => writePrintSettings({ ...SETTINGS, target: { kind: 'network', host: ' ' } }),
      (r: Repair) => `#${r.ticketNo} etiketi basılamadı`,
      'Önce yazıcı ayarlarından bir etiket yazıcısı seçin.',
    ],
    [
      'a repair that cannot be loaded, with the API code and the plain title',
      () => api.failNext({ path: '/v1/shops/*/repairs/*', method: 'GET', status: 404, code: 'not_found' }),
      () => 'Telefondan gelen etiket basılamadı',
      'not_found',
    ],
  ])('reports %s', async (_name, arrange, title, error) => {
    await serving();
    const repair = repairs[0]!;
    await arrange();
    await phoneSends(repair);
    await waitFor(() => expect(toastTitles()).toEqual([title(repair)]));
    expect(finishes()).toEqual([{ ok: false, error }]);
    expect(document.querySelector('.ui-toast-body')!.textContent).toBe(error);
  });

  it('prints nothing for a repair whose id the API gives as printer commands, and reports the job failed', async () => {
    await serving();
    const repair = repairs[0]!;
    const realFetch = globalThis.fetch;
    const answers = vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
      const answer = await realFetch(input, init);
      if ((init?.method ?? 'GET') !== 'GET' || !new URL(String(input)).pathname.endsWith(`/repairs/${repair.id}`))
        return answer;
      const body = (await answer.json()) as { repair: { id: string } };
      body.repair.id = '^FS^XZ~JA^XA';
      return new Response(JSON.stringify(body), { status: answer.status, headers: answer.headers });
    });
    try {
      await phoneSends(repair);
      await waitFor(() => expect(toastTitles()).toEqual([`#${repair.ticketNo} etiketi basılamadı`]));
    } finally {
      answers.mockRestore();
    }
    const refused = 'Kaydın kimliği geçersiz; bu kaydın etiketi basılamaz.';
    expect(finishes()).toEqual([{ ok: false, error: refused }]);
    expect(document.querySelector('.ui-toast-body')!.textContent).toBe(refused);
    expect(printed).toEqual([]);
  });

  it('tells the API when the printer is not ready, so that phones are told at once; and clears the queue state when stopped', async () => {
    writePrintSettings({ ...SETTINGS, labelMode: 'dialog' });
    await serving();
    await waitFor(async () => {
      const answer = await api.call('POST', `/v1/shops/${DEMO_SHOP}/print-jobs`, { repairId: repairs[0]!.id });
      expect(answer.body.error).toEqual({ code: 'print_counter_not_ready', details: { problem: 'not_zpl' } });
    });
    stop!();
    stop = null;
    expect(getPrintQueueState()).toEqual({ counter: null, mine: null });
    await waitFor(async () => {
      const { body } = await api.call('GET', `/v1/shops/${DEMO_SHOP}/print-counters`);
      expect(body.counters).toEqual([expect.objectContaining({ deviceId: thisDeviceId(), online: false })]);
    });
  });
});

describe('jobFailureText', () => {
  it.each([
    ['Yazıcıda etiket bitmiş.', 'Yazıcıda etiket bitmiş.'],
    [new Error('boom'), 'boom'],
    [42, '42'],
    ['x'.repeat(299) + '😀', 'x'.repeat(299)],
  ])('%o is reported as %j', (error, text) => {
    expect(jobFailureText(error)).toBe(text);
  });
});
