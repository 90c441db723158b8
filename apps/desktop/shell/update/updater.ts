import { invokePlugin, isDesktopShell, openChannel } from '../native/bridge';

/** What the updater's check answers when a newer version is offered. */
export interface FoundUpdate {
  rid: number;
  version: string;
}

type DownloadEvent =
  | { event: 'Started'; data: { contentLength?: number | null } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished' };

/**
 * The host numbers the messages of a channel ({index, message}, finally
 * {index, end}); they are delivered here in index order, an early one held
 * until all before it arrived.
 */
export function orderedChannel(onMessage: (message: unknown) => void): string {
  const held = new Map<number, unknown>();
  let next = 0;
  let end: number | null = null;
  return openChannel((raw) => {
    if (typeof raw !== 'object' || raw === null || typeof (raw as { index?: unknown }).index !== 'number') {
      onMessage(raw);
      return;
    }
    const { index } = raw as { index: number };
    if ('end' in raw) end = index;
    else held.set(index, (raw as { message?: unknown }).message);
    while (held.has(next)) {
      const message = held.get(next);
      held.delete(next);
      next += 1;
      onMessage(message);
    }
    if (end !== null && next >= end) held.clear();
  });
}

/** Asks the updater for a newer version; null when none is offered. */
export async function checkForUpdate(): Promise<FoundUpdate | null> {
  const answer = await invokePlugin<FoundUpdate | null>('updater', 'check', {});
  return answer && typeof answer.version === 'string' ? answer : null;
}

/**
 * Downloads and installs one found update while reporting the percent (none
 * while the size is unknown), then asks for the restart. Where installing
 * ends the program by itself, the restart request is never reached.
 */
export async function installUpdate(update: FoundUpdate, onPercent: (percent: number | null) => void): Promise<void> {
  let total = 0;
  let received = 0;
  const onEvent = orderedChannel((message) => {
    const event = message as DownloadEvent;
    if (event?.event === 'Started') {
      total = event.data.contentLength ?? 0;
      onPercent(total > 0 ? Math.round((received / total) * 100) : null);
    } else if (event?.event === 'Progress') {
      received += event.data.chunkLength;
      onPercent(total > 0 ? Math.round((received / total) * 100) : null);
    }
  });
  await invokePlugin('updater', 'download_and_install', { onEvent, rid: update.rid });
  await invokePlugin('process', 'restart');
}

/** Installs a newer version now: true when one was installed, false when none is offered or outside the desktop host. */
export async function installNow(onPercent: (percent: number | null) => void): Promise<boolean> {
  if (!isDesktopShell()) return false;
  const update = await checkForUpdate();
  if (!update) return false;
  await installUpdate(update, onPercent);
  return true;
}
