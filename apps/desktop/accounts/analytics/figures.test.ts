import { describe, expect, it } from 'vitest';
import { ageColor, ageLabel, averageDays, faultRows, onTimeFigure } from './figures';

describe('report figures', () => {
  it.each([
    [null, '—'],
    [2.5, '2,5 gün'],
    [2.46, '2,5 gün'],
    [3, '3 gün'],
    [0, '0 gün'],
    [1234.56, '1.234,6 gün'],
  ])('average days %j → %s', (days, text) => {
    expect(averageDays(days)).toBe(text);
  });

  it.each<[number, number, { value: string; sub: string | null }]>([
    [7, 9, { value: '%78', sub: '9 sözden 7' }],
    [9, 9, { value: '%100', sub: '9 sözden 9' }],
    [0, 4, { value: '%0', sub: '4 sözden 0' }],
    [0, 0, { value: '—', sub: null }],
  ])('on time: %d of %d', (kept, promised, figure) => {
    expect(onTimeFigure(kept, promised)).toEqual(figure);
  });

  it('lists the first six faults as sent, a typed one as it is', () => {
    const faults = ['screen', 'battery', 'Kamera buğulu', 'charging_port', 'speaker', 'water_damage', 'software'].map(
      (code, i) => ({
        code,
        count: 10 - i,
      }),
    );
    const rows = faultRows(faults);
    expect(rows).toHaveLength(6);
    expect(rows[2]).toEqual({ key: 'Kamera buğulu', label: 'Kamera buğulu', value: 8 });
    expect(rows[0]!.label).not.toBe('screen');
  });

  it.each([
    ['0-30', '0–30 gün', 'var(--chart-device)'],
    ['60-90', '60–90 gün', 'var(--chart-device)'],
    ['90+', '90 günden fazla', 'var(--danger)'],
    ['120+', '120+', 'var(--chart-device)'],
  ])('age bucket %s', (bucket, label, color) => {
    expect(ageLabel(bucket)).toBe(label);
    expect(ageColor(bucket)).toBe(color);
  });
});
