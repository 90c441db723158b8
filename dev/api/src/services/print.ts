import type { Bus } from '../bus.ts';
import { fail } from '../http/errors.ts';
import type { Store } from '../store/store.ts';
import type { PrintCounterRecord } from '../store/types.ts';
import { usableBranch, userName, type ShopScope } from './access.ts';
import { findRepair } from './repairs.ts';
import type {
  ClaimJobInput,
  CreatePrintJobInput,
  FinishJobInput,
  ReleaseCounterInput,
  TakeCounterInput,
} from './inputs.ts';

/**
 * The phone print queue's HTTP side: which computer holds each branch's
 * print counter, the jobs that phones create, and the holder's claiming and
 * finishing of them. The live link (who is online, the job signal) is the
 * print-counter socket's; it reads and writes `online` and `problem`.
 */

/** A claimed job that is not finished within this time may be claimed again. */
const CLAIM_LEASE_MS = 2 * 60_000;

/** A counter as the API answers it (`PrintCounter`); the print-counter socket sends the same. */
export function counterView(store: Store, c: PrintCounterRecord) {
  return {
    branchId: c.branchId,
    deviceId: c.deviceId,
    name: c.name,
    os: c.os,
    printer: c.printer,
    userName: userName(store, c.userId),
    online: c.online,
  };
}

function counterAnswer(scope: ShopScope, c: PrintCounterRecord) {
  return counterView(scope.store, c);
}

export function listCounters(scope: ShopScope) {
  const visible = new Set(scope.branches.map((b) => b.id));
  return {
    counters: scope.store.state.printCounters
      .filter((c) => c.shopId === scope.shop.id && visible.has(c.branchId))
      .map((c) => counterAnswer(scope, c)),
  };
}

export function takeCounter(scope: ShopScope, bus: Bus, input: TakeCounterInput) {
  const branch = usableBranch(scope, input.branchId);
  const counter: PrintCounterRecord = {
    shopId: scope.shop.id,
    branchId: branch.id,
    deviceId: input.device.id,
    name: input.device.name,
    os: input.device.os,
    printer: input.device.printer,
    userId: scope.user.id,
    takenAt: scope.store.nowIso(),
    online: true,
    problem: null,
  };
  const { state } = scope.store;
  state.printCounters = [
    ...state.printCounters.filter((c) => !(c.shopId === scope.shop.id && c.branchId === branch.id)),
    counter,
  ];
  bus.emit('print-counter', { shopId: scope.shop.id, branchId: branch.id });
  return { counter: counterAnswer(scope, counter) };
}

export function releaseCounter(scope: ShopScope, bus: Bus, input: ReleaseCounterInput) {
  const { state } = scope.store;
  const before = state.printCounters.length;
  state.printCounters = state.printCounters.filter(
    (c) => !(c.shopId === scope.shop.id && c.branchId === input.branchId && c.deviceId === input.deviceId),
  );
  if (state.printCounters.length !== before)
    bus.emit('print-counter', { shopId: scope.shop.id, branchId: input.branchId });
}

/** A phone asks for a repair label; refused at once when no computer of the branch can print it. */
export function createPrintJob(scope: ShopScope, bus: Bus, input: CreatePrintJobInput) {
  const repair = findRepair(scope, input.repairId);
  const counter = scope.store.state.printCounters.find(
    (c) => c.shopId === scope.shop.id && c.branchId === repair.branchId,
  );
  if (!counter || !counter.online) fail('print_counter_offline');
  if (counter.problem) fail('print_counter_not_ready', { problem: counter.problem });
  const job = {
    id: scope.store.newId(),
    shopId: scope.shop.id,
    branchId: repair.branchId,
    repairId: repair.id,
    kind: 'repair_label' as const,
    createdBy: scope.user.id,
    createdAt: scope.store.nowIso(),
    claimedAt: null,
    claimedBy: null,
    finishedAt: null,
    ok: null,
    error: null,
  };
  scope.store.state.printJobs.push(job);
  bus.emit('print-job', { shopId: scope.shop.id, branchId: repair.branchId });
  return { job: { id: job.id, repairId: job.repairId } };
}

export function claimJob(scope: ShopScope, input: ClaimJobInput) {
  const branch = usableBranch(scope, input.branchId, false);
  const counter = scope.store.state.printCounters.find((c) => c.shopId === scope.shop.id && c.branchId === branch.id);
  // Only the computer that holds the counter prints the branch's jobs.
  if (!counter || counter.deviceId !== input.device.id) return { job: null };
  const now = scope.store.now().getTime();
  const job = scope.store.state.printJobs
    .filter(
      (j) =>
        j.shopId === scope.shop.id &&
        j.branchId === branch.id &&
        !j.finishedAt &&
        (!j.claimedAt || now - Date.parse(j.claimedAt) > CLAIM_LEASE_MS),
    )
    .sort((a, b) => a.createdAt.localeCompare(b.createdAt))[0];
  if (!job) return { job: null };
  job.claimedAt = scope.store.nowIso();
  job.claimedBy = input.device.id;
  return { job: { id: job.id, repairId: job.repairId } };
}

export function finishJob(scope: ShopScope, jobId: string, input: FinishJobInput) {
  const job = scope.store.state.printJobs.find((j) => j.id === jobId && j.shopId === scope.shop.id);
  if (!job || job.finishedAt || !job.claimedAt) fail('print_job_closed');
  job.finishedAt = scope.store.nowIso();
  job.ok = input.ok;
  job.error = input.ok ? null : (input.error ?? null);
}
