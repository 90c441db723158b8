// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Calendar } from './Calendar';
import { DateField } from './DateField';

// Sunday 13 December 2026, mid-morning on this computer's clock.
const NOW = new Date(2026, 11, 13, 10, 30);

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(NOW);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function dayButton(name: string) {
  return screen.getByRole('button', { name });
}

function ControlledCalendar(props: {
  initial?: string | null;
  min?: string;
  max?: string;
  onChange?: (day: string) => void;
}) {
  const [value, setValue] = useState<string | null>(props.initial ?? null);
  return (
    <Calendar
      value={value}
      min={props.min ?? null}
      max={props.max ?? null}
      onChange={(day) => {
        setValue(day);
        props.onChange?.(day);
      }}
    />
  );
}

async function nextFrame() {
  await act(() => new Promise<void>((resolve) => requestAnimationFrame(() => resolve())));
}

describe('Calendar', () => {
  it('lays the month out Monday first with Turkish names', () => {
    render(<Calendar value="2026-12-13" onChange={() => {}} />);
    expect(screen.getByText('Aralık 2026')).toBeTruthy();
    const grid = screen.getByRole('group', { name: 'Aralık 2026' });
    const heads = Array.from(grid.querySelectorAll('.cal-weekday')).map((el) => el.textContent);
    expect(heads).toEqual(['Pzt', 'Sal', 'Çar', 'Per', 'Cum', 'Cmt', 'Paz']);
    // 1 December 2026 is a Tuesday: one empty cell, then the 1st in the second column.
    const cells = Array.from(grid.children).slice(7);
    expect(cells).toHaveLength(42);
    expect(cells[0]!.tagName).toBe('SPAN');
    expect(cells[1]!.textContent).toBe('1');
    expect(within(grid).getAllByRole('button')).toHaveLength(31);
  });

  it('presses the value, marks today and lets only one day take part in Tab', () => {
    render(<Calendar value="2026-12-20" onChange={() => {}} />);
    const chosen = dayButton('20 Aralık 2026 Pazar');
    const today = dayButton('13 Aralık 2026 Pazar');
    expect(chosen.getAttribute('aria-pressed')).toBe('true');
    expect(today.getAttribute('aria-current')).toBe('date');
    expect(today.getAttribute('aria-pressed')).toBe('false');
    const tabbable = screen.getAllByRole('button').filter((b) => b.getAttribute('tabindex') === '0');
    expect(tabbable).toEqual([chosen]);
  });

  it('without a value, puts today in the Tab order', () => {
    render(<Calendar onChange={() => {}} />);
    const tabbable = screen.getAllByRole('button').filter((b) => b.getAttribute('tabindex') === '0');
    expect(tabbable).toEqual([dayButton('13 Aralık 2026 Pazar')]);
  });

  it('with max today and no value shows this month and cannot go forward', () => {
    render(<Calendar max="2026-12-13" onChange={() => {}} />);
    expect(screen.getByText('Aralık 2026')).toBeTruthy();
    expect((screen.getByRole('button', { name: 'Sonraki ay' }) as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByRole('button', { name: 'Önceki ay' }) as HTMLButtonElement).disabled).toBe(false);
    expect((dayButton('14 Aralık 2026 Pazartesi') as HTMLButtonElement).disabled).toBe(true);
    expect((dayButton('13 Aralık 2026 Pazar') as HTMLButtonElement).disabled).toBe(false);
  });

  it('with min today cannot go back and refuses earlier days', () => {
    const onChange = vi.fn();
    render(<Calendar min="2026-12-13" onChange={onChange} />);
    expect((screen.getByRole('button', { name: 'Önceki ay' }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(dayButton('12 Aralık 2026 Cumartesi'));
    expect(onChange).not.toHaveBeenCalled();
    fireEvent.click(dayButton('15 Aralık 2026 Salı'));
    expect(onChange).toHaveBeenCalledWith('2026-12-15');
  });

  it('turns the months with the head buttons', () => {
    render(<Calendar value="2026-12-13" onChange={() => {}} />);
    fireEvent.click(screen.getByRole('button', { name: 'Sonraki ay' }));
    expect(screen.getByText('Ocak 2027')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Önceki ay' }));
    fireEvent.click(screen.getByRole('button', { name: 'Önceki ay' }));
    expect(screen.getByText('Kasım 2026')).toBeTruthy();
  });

  it('Right arrow on the last day of a month turns to the next with its 1st chosen and focused', async () => {
    const onChange = vi.fn();
    render(<ControlledCalendar initial="2026-12-31" onChange={onChange} />);
    fireEvent.keyDown(dayButton('31 Aralık 2026 Perşembe'), { key: 'ArrowRight' });
    expect(onChange).toHaveBeenCalledWith('2027-01-01');
    expect(screen.getByText('Ocak 2027')).toBeTruthy();
    await nextFrame();
    expect(document.activeElement).toBe(dayButton('1 Ocak 2027 Cuma'));
    expect(dayButton('1 Ocak 2027 Cuma').getAttribute('aria-pressed')).toBe('true');
  });

  it.each([
    ['ArrowLeft', '2026-12-09'],
    ['ArrowRight', '2026-12-11'],
    ['ArrowUp', '2026-12-03'],
    ['ArrowDown', '2026-12-17'],
  ])('%s moves the choice to %s', (key, expected) => {
    const onChange = vi.fn();
    render(<ControlledCalendar initial="2026-12-10" onChange={onChange} />);
    fireEvent.keyDown(dayButton('10 Aralık 2026 Perşembe'), { key });
    expect(onChange).toHaveBeenCalledWith(expected);
  });

  it('ignores an arrow that leads outside the limits', () => {
    const onChange = vi.fn();
    render(<ControlledCalendar initial="2026-12-13" max="2026-12-13" onChange={onChange} />);
    fireEvent.keyDown(dayButton('13 Aralık 2026 Pazar'), { key: 'ArrowDown' });
    fireEvent.keyDown(dayButton('13 Aralık 2026 Pazar'), { key: 'ArrowRight' });
    expect(onChange).not.toHaveBeenCalled();
    fireEvent.keyDown(dayButton('13 Aralık 2026 Pazar'), { key: 'ArrowUp' });
    expect(onChange).toHaveBeenCalledWith('2026-12-06');
  });
});

function ControlledDateField(props: { required?: boolean; past?: boolean; future?: boolean; initial?: string | null }) {
  const [value, setValue] = useState<string | null>(props.initial ?? null);
  return (
    <>
      <DateField
        label="Alış tarihi"
        value={value}
        onChange={setValue}
        required={props.required}
        past={props.past}
        future={props.future}
      />
      <output data-testid="value">{value ?? 'none'}</output>
    </>
  );
}

describe('DateField', () => {
  it('shows "Tarih seç", opens the calendar titled by the label and closes on a choice', () => {
    render(<ControlledDateField />);
    expect(screen.getByText('Alış tarihi')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Tarih seç' }));
    const dialog = screen.getByRole('dialog', { name: 'Alış tarihi' });
    fireEvent.click(within(dialog).getByRole('button', { name: '5 Aralık 2026 Cumartesi' }));
    expect(screen.getByTestId('value').textContent).toBe('2026-12-05');
    expect(screen.queryByRole('button', { name: '5 Aralık 2026 Cumartesi' })).toBeNull();
    expect(screen.getByRole('button', { name: '5 Ara 2026' })).toBeTruthy();
  });

  it('starts on the chosen day, and a choice by arrow key also closes the dialog', async () => {
    render(<ControlledDateField initial="2026-12-10" />);
    fireEvent.click(screen.getByRole('button', { name: '10 Ara 2026' }));
    await nextFrame();
    expect(document.activeElement).toBe(screen.getByRole('button', { name: '10 Aralık 2026 Perşembe' }));
    fireEvent.keyDown(screen.getByRole('button', { name: '10 Aralık 2026 Perşembe' }), { key: 'ArrowRight' });
    expect(screen.getByTestId('value').textContent).toBe('2026-12-11');
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('clears an optional value with "Temizle"', () => {
    render(<ControlledDateField initial="2026-12-10" />);
    fireEvent.click(screen.getByRole('button', { name: 'Temizle' }));
    expect(screen.getByTestId('value').textContent).toBe('none');
    expect(screen.queryByRole('button', { name: 'Temizle' })).toBeNull();
  });

  it('offers no "Temizle" when required, and marks the caption', () => {
    render(<ControlledDateField required initial="2026-12-10" />);
    expect(screen.queryByRole('button', { name: 'Temizle' })).toBeNull();
    expect(screen.getByText('Alış tarihi').textContent).toBe('Alış tarihi *');
  });

  it.each([
    ['past', { past: true }, '14 Aralık 2026 Pazartesi', '12 Aralık 2026 Cumartesi'],
    ['future', { future: true }, '12 Aralık 2026 Cumartesi', '14 Aralık 2026 Pazartesi'],
  ])('limits a %s field by the computer’s today', (_, limits, refused, allowed) => {
    render(<ControlledDateField {...limits} />);
    fireEvent.click(screen.getByRole('button', { name: 'Tarih seç' }));
    expect((screen.getByRole('button', { name: refused }) as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByRole('button', { name: allowed }) as HTMLButtonElement).disabled).toBe(false);
    expect((screen.getByRole('button', { name: '13 Aralık 2026 Pazar' }) as HTMLButtonElement).disabled).toBe(false);
  });
});
