// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import type { DeviceCondition } from '../domain';
import { ConditionRadio } from './ui';

afterEach(cleanup);

const WEAR: readonly DeviceCondition[] = ['flawless', 'light_scratches', 'visible_wear', 'faulty'];

function Grades({ initial }: { initial: DeviceCondition | null }) {
  const [value, setValue] = useState(initial);
  return <ConditionRadio label="Aşınma derecesi" grades={WEAR} value={value} onChange={setValue} />;
}

const group = () => screen.getByRole('radiogroup', { name: 'Aşınma derecesi' });
const grade = (name: string) =>
  within(group()).getByRole('radio', { name: new RegExp(`^${name}`) }) as HTMLInputElement;
const tabStops = () =>
  within(group())
    .getAllByRole('radio')
    .filter((radio) => radio.tabIndex === 0)
    .map((radio) => radio.closest('label')!.querySelector('strong')!.textContent);
const checked = () =>
  within(group())
    .getAllByRole('radio')
    .filter((radio) => (radio as HTMLInputElement).checked)
    .map((radio) => radio.closest('label')!.querySelector('strong')!.textContent);

describe('the wear grade', () => {
  it('is one Tab stop: the chosen grade, else the first', () => {
    const { unmount } = render(<Grades initial="visible_wear" />);
    expect(tabStops()).toEqual(['Belirgin yıpranma']);
    unmount();
    render(<Grades initial={null} />);
    expect(tabStops()).toEqual(['Kusursuz']);
    expect(checked()).toEqual([]);
  });

  it.each([
    ['ArrowDown', 'Kusursuz', 'Hafif çizik'],
    ['ArrowRight', 'Hafif çizik', 'Belirgin yıpranma'],
    ['ArrowUp', 'Hafif çizik', 'Kusursuz'],
    ['ArrowLeft', 'Kusursuz', 'Arızalı'],
    ['ArrowDown', 'Arızalı', 'Kusursuz'],
    ['End', 'Kusursuz', 'Arızalı'],
    ['Home', 'Arızalı', 'Kusursuz'],
  ])('%s from %s moves to and chooses %s', (key, from, to) => {
    const values: Record<string, DeviceCondition> = {
      Kusursuz: 'flawless',
      'Hafif çizik': 'light_scratches',
      'Belirgin yıpranma': 'visible_wear',
      Arızalı: 'faulty',
    };
    render(<Grades initial={values[from]!} />);
    grade(from).focus();
    fireEvent.keyDown(grade(from), { key });
    expect(document.activeElement).toBe(grade(to));
    expect(checked()).toEqual([to]);
    expect(tabStops()).toEqual([to]);
  });

  it('with none chosen, an arrow from the Tab stop chooses the next grade; a click on a hint chooses its grade', () => {
    render(<Grades initial={null} />);
    grade('Kusursuz').focus();
    fireEvent.keyDown(grade('Kusursuz'), { key: 'ArrowDown' });
    expect(checked()).toEqual(['Hafif çizik']);
    fireEvent.click(screen.getByText('Tamir gerekiyor'));
    expect(checked()).toEqual(['Arızalı']);
    expect(tabStops()).toEqual(['Arızalı']);
  });
});
