import type { Page } from '@playwright/test';

/**
 * Makes the page count the prints of its print frame in `window.printed`
 * instead of opening the print dialog: the page calls the frame window's
 * print, so the frame element hands the page a window that only counts.
 * The frame's document itself is the real one.
 */
export async function countPrints(page: Page): Promise<void> {
  await page.addInitScript(() => {
    const w = window as unknown as { printed: number };
    w.printed = 0;
    const own = Object.getOwnPropertyDescriptor(HTMLIFrameElement.prototype, 'contentWindow')!;
    Object.defineProperty(HTMLIFrameElement.prototype, 'contentWindow', {
      configurable: true,
      get(this: HTMLIFrameElement) {
        const frameWindow = own.get!.call(this) as Window | null;
        if (this.id !== 'print-frame' || frameWindow === null) return frameWindow;
        return { print: () => void (w.printed += 1) };
      },
    });
  });
}

/** How many prints the page has started since it loaded. */
export const printCount = (page: Page) => page.evaluate(() => (window as unknown as { printed: number }).printed);

/** The document in the print frame. */
export const printedDocument = (page: Page) => page.frameLocator('#print-frame').locator('html');
