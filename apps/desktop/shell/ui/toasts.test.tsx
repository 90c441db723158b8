// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { resetToastsForTests, showToast, ToastStack } from './toasts';

beforeEach(() => {
  vi.useFakeTimers();
  resetToastsForTests();
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const titles = () => [...screen.getByRole('status').querySelectorAll('.ui-toast-title')].map((el) => el.textContent);

describe('toasts', () => {
  it('keeps the four newest of five, oldest at the top', () => {
    render(<ToastStack />);
    act(() => {
      for (let i = 1; i <= 5; i++) showToast({ ok: true, title: `T${i}` });
    });
    expect(titles()).toEqual(['T2', 'T3', 'T4', 'T5']);
  });

  it('closes a success after 6 s and an error after 12 s', () => {
    render(<ToastStack />);
    act(() => {
      showToast({ ok: true, title: 'Kaydedildi' });
      showToast({ ok: false, title: 'Yazdırılamadı' });
    });
    act(() => vi.advanceTimersByTime(5_999));
    expect(titles()).toEqual(['Kaydedildi', 'Yazdırılamadı']);
    act(() => vi.advanceTimersByTime(1));
    expect(titles()).toEqual(['Yazdırılamadı']);
    act(() => vi.advanceTimersByTime(6_000));
    expect(titles()).toEqual([]);
  });

  it('a toast pushed out early leaves its timer nothing to remove', () => {
    render(<ToastStack />);
    act(() => {
      showToast({ ok: true, title: 'A' });
      for (let i = 0; i < 4; i++) showToast({ ok: false, title: `E${i}` });
    });
    act(() => vi.advanceTimersByTime(6_000));
    expect(titles()).toEqual(['E0', 'E1', 'E2', 'E3']);
  });

  it('running the action dismisses the toast at once; the close button too', () => {
    const run = vi.fn();
    render(<ToastStack />);
    act(() => {
      showToast({ ok: false, title: 'Yazıcı hazır değil', body: 'Kağıt bitti', action: { label: 'Ayarlar', run } });
      showToast({ ok: true, title: 'Tamam' });
    });
    expect(screen.getByText('✓')).toBeTruthy();
    expect(screen.getByText('!')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Ayarlar' }));
    expect(run).toHaveBeenCalledOnce();
    expect(titles()).toEqual(['Tamam']);
    fireEvent.click(screen.getByRole('button', { name: 'Kapat' }));
    expect(titles()).toEqual([]);
  });
});
