// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { DeliveryPromisePicker } from './DeliveryPromisePicker';
import { promiseDayOf, promiseTimeOf, type PromiseFields } from './promise';

beforeAll(() => {
  // jsdom has the dialog element but not its modal methods.
  HTMLDialogElement.prototype.showModal ??= function (this: HTMLDialogElement) {
    this.setAttribute('open', '');
  };
  HTMLDialogElement.prototype.close ??= function (this: HTMLDialogElement) {
    this.removeAttribute('open');
  };
});
// The chips' days are the computer's own; 10:00 of a Monday in whatever zone runs the test.
beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 11, 14, 10, 0));
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

let form: PromiseFields;

function Picker({ timed }: { timed: boolean }) {
  const [value, setValue] = useState<PromiseFields>({
    promisedAt: null,
    promisedUntil: null,
    promisedAllDay: !timed,
    deliveryRange: false,
  });
  form = value;
  return <DeliveryPromisePicker value={value} onChange={(patch) => setValue((v) => ({ ...v, ...patch }))} />;
}

const radios = (group: HTMLElement) => within(group).getAllByRole('radio');
const tabStops = (group: HTMLElement) =>
  radios(group)
    .filter((r) => r.tabIndex === 0)
    .map((r) => r.textContent);
const checked = (group: HTMLElement) =>
  radios(group)
    .filter((r) => r.getAttribute('aria-checked') === 'true')
    .map((r) => r.textContent);

describe('the quick days', () => {
  it('are one Tab stop whose arrow keys choose a day; "Başka tarih" stays a button of its own', () => {
    render(<Picker timed={false} />);
    const group = screen.getByRole('radiogroup', { name: 'Tahmini teslim' });
    expect(radios(group).map((r) => r.textContent)).toEqual(['Bugün', 'Yarın', '3 gün sonra']);
    expect(within(group).queryByRole('button', { name: /Başka tarih/ })).toBeNull();
    expect(screen.getByRole('button', { name: /Başka tarih/ })).toBeTruthy();
    expect(tabStops(group)).toEqual(['Bugün']);
    expect(checked(group)).toEqual([]);

    const today = within(group).getByRole('radio', { name: 'Bugün' });
    today.focus();
    fireEvent.keyDown(today, { key: 'ArrowRight' });
    expect(document.activeElement).toBe(within(group).getByRole('radio', { name: 'Yarın' }));
    expect(checked(group)).toEqual(['Yarın']);
    expect(promiseDayOf(form.promisedAt)).toBe('2026-12-15');
    expect(promiseTimeOf(form.promisedAt)).toBe('12:00');

    fireEvent.keyDown(document.activeElement!, { key: 'End' });
    expect(checked(group)).toEqual(['3 gün sonra']);
    expect(promiseDayOf(form.promisedAt)).toBe('2026-12-17');
    fireEvent.keyDown(document.activeElement!, { key: 'ArrowRight' });
    expect(checked(group)).toEqual(['Bugün']);
    expect(tabStops(group)).toEqual(['Bugün']);
    expect(promiseDayOf(form.promisedAt)).toBe('2026-12-14');
  });

  it('keeps the time of the promise on an arrow, and a click on the chosen day still removes the promise', () => {
    render(<Picker timed />);
    const group = screen.getByRole('radiogroup', { name: 'Tahmini teslim' });
    const tomorrow = within(group).getByRole('radio', { name: 'Yarın' });
    fireEvent.click(tomorrow);
    expect(promiseTimeOf(form.promisedAt)).toBe('18:00');
    tomorrow.focus();
    fireEvent.keyDown(tomorrow, { key: 'ArrowLeft' });
    expect(checked(group)).toEqual(['Bugün']);
    expect(promiseDayOf(form.promisedAt)).toBe('2026-12-14');
    expect(promiseTimeOf(form.promisedAt)).toBe('18:00');
    fireEvent.click(within(group).getByRole('radio', { name: 'Bugün' }));
    expect(form.promisedAt).toBeNull();
    expect(checked(group)).toEqual([]);
  });
});

describe('the date dialog’s times', () => {
  it('are one Tab stop whose arrow keys choose the time that the pick takes', () => {
    render(<Picker timed />);
    fireEvent.click(screen.getByRole('button', { name: /Başka tarih/ }));
    const dialog = screen.getByRole('dialog', { name: 'Tahmini teslim' });
    const times = within(dialog).getByRole('radiogroup', { name: 'Saat' });
    expect(radios(times).map((r) => r.textContent)).toEqual(['10:00', '12:00', '15:00', '18:00', '20:00']);
    expect(tabStops(times)).toEqual(['18:00']);
    const evening = within(times).getByRole('radio', { name: '18:00' });
    evening.focus();
    fireEvent.keyDown(evening, { key: 'ArrowRight' });
    expect(document.activeElement).toBe(within(times).getByRole('radio', { name: '20:00' }));
    expect(checked(times)).toEqual(['20:00']);
    expect((within(dialog).getByLabelText('Saat', { selector: 'input' }) as HTMLInputElement).value).toBe('20:00');
    // A time typed outside the chips leaves no chip chosen and the first as the Tab stop.
    fireEvent.change(within(dialog).getByLabelText('Saat', { selector: 'input' }), { target: { value: '09:30' } });
    expect(checked(times)).toEqual([]);
    expect(tabStops(times)).toEqual(['10:00']);
  });
});
