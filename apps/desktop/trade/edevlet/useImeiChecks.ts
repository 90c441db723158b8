import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { isValidImei, type EdevletResult, type ImeiCheck, type ImeiCheckInput } from '../../domain';
import { isDesktopShell, sendKeyedOnce } from '../../shell';
import { classifyEdevletStatus } from './classify';
import { EdevletFetchAdapter, queryEdevletImei, type EdevletFetcher } from './query';

/** The state of one IMEI in the check queue. */
export type ImeiCheckView =
  | { status: 'pending' }
  | { status: 'failed' }
  | { status: 'done'; result: EdevletResult | null; statusText: string; model: string | null; checkedAt: string };

/**
 * An IMEI's known result as the wizard keeps it. An automatic mark carries
 * the stored query's id (when the API stored it) and what the portal said;
 * a mark made by hand carries `imei` and `result` alone.
 */
export interface EdevletMark {
  imei: string;
  result: EdevletResult;
  queryId?: string;
  checkedAt?: string;
  statusText?: string;
  model?: string;
}

/** What the queue needs from outside; tests pass fakes. */
export interface ImeiCheckDeps {
  fetcher: EdevletFetcher;
  /** Stores a finished query through the API and answers its classification. */
  post(shopId: string, body: ImeiCheckInput): Promise<ImeiCheck>;
  isDesktop(): boolean;
  now(): Date;
}

const programDeps: ImeiCheckDeps = {
  fetcher: EdevletFetchAdapter,
  // Each finished query is stored once: its own key makes a resent request find the first record.
  post: (shopId, body) => sendKeyedOnce('recordImeiCheck', { param: { shopId }, json: body }),
  isDesktop: isDesktopShell,
  now: () => new Date(),
};

export interface ImeiChecksOptions {
  shopId: string;
  branchId: string | null;
  imeis: readonly string[];
  onResult(imei: string, mark: EdevletMark): void;
}

export interface ImeiChecks {
  views: Readonly<Record<string, ImeiCheckView>>;
  recheck(imei: string): void;
  /** An IMEI of the current list is being checked. */
  pending: boolean;
}

function markOf(
  imei: string,
  result: EdevletResult,
  fields: { queryId?: string; checkedAt: string; statusText: string; model: string | null },
): EdevletMark {
  const mark: EdevletMark = { imei, result, checkedAt: fields.checkedAt, statusText: fields.statusText };
  if (fields.queryId !== undefined) mark.queryId = fields.queryId;
  if (fields.model) mark.model = fields.model;
  return mark;
}

/**
 * The e-Devlet check queue of one wizard: every valid IMEI of the list is
 * checked once a branch is known, one check (query and store) at a time.
 * Each finished query is stored through the API, which classifies it; when
 * that fails, the page classifies the status sentence itself. A known result
 * reaches `onResult` as a mark. Outside the desktop host every check fails
 * at once and nothing is sent.
 */
export function useImeiChecks(
  { shopId, branchId, imeis, onResult }: ImeiChecksOptions,
  deps: Partial<ImeiCheckDeps> = {},
): ImeiChecks {
  const depsRef = useRef<ImeiCheckDeps>({ ...programDeps, ...deps });
  const [views, setViews] = useState<Record<string, ImeiCheckView>>({});
  // IMEI → the token of its latest start; a check whose token is no longer current finishes unseen.
  const started = useRef(new Map<string, number>());
  const chain = useRef<Promise<void>>(Promise.resolve());
  const tokens = useRef(0);
  const alive = useRef(true);
  const onResultRef = useRef(onResult);
  onResultRef.current = onResult;

  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);

  const setView = useCallback((imei: string, view: ImeiCheckView) => {
    if (alive.current) setViews((all) => ({ ...all, [imei]: view }));
  }, []);

  const start = useCallback(
    (imei: string) => {
      if (!branchId) return;
      const token = ++tokens.current;
      started.current.set(imei, token);
      const { fetcher, post, isDesktop, now } = depsRef.current;
      if (!isDesktop()) {
        setView(imei, { status: 'failed' });
        return;
      }
      setView(imei, { status: 'pending' });
      const current = () => alive.current && started.current.get(imei) === token;
      const check = async () => {
        if (!current()) return;
        let found;
        try {
          found = await queryEdevletImei(imei, fetcher);
        } catch {
          if (current()) setView(imei, { status: 'failed' });
          return;
        }
        if (!current()) return;
        let mark: EdevletMark | null = null;
        try {
          const answer = await post(shopId, {
            branchId,
            imei,
            statusText: found.statusText,
            model: found.model,
            source: found.source,
            providerDate: found.providerDate,
          });
          if (!current()) return;
          setView(imei, {
            status: 'done',
            result: answer.result,
            statusText: answer.statusText,
            model: answer.model,
            checkedAt: answer.checkedAt,
          });
          if (answer.result !== null) mark = markOf(imei, answer.result, answer);
        } catch {
          if (!current()) return;
          const result = classifyEdevletStatus(found.statusText);
          const checkedAt = now().toISOString();
          setView(imei, { status: 'done', result, statusText: found.statusText, model: found.model, checkedAt });
          if (result !== null)
            mark = markOf(imei, result, { checkedAt, statusText: found.statusText, model: found.model });
        }
        if (mark) onResultRef.current(imei, mark);
      };
      chain.current = chain.current.then(check, check);
    },
    [shopId, branchId, setView],
  );

  const listKey = imeis.join(',');
  useEffect(() => {
    const list = listKey === '' ? [] : listKey.split(',');
    for (const imei of [...started.current.keys()]) {
      if (!list.includes(imei)) started.current.delete(imei);
    }
    for (const imei of list) {
      if (isValidImei(imei) && !started.current.has(imei)) start(imei);
    }
  }, [listKey, start]);

  const pending = useMemo(() => imeis.some((imei) => views[imei]?.status === 'pending'), [imeis, views]);

  return { views, recheck: start, pending };
}
