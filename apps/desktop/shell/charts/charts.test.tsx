// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ChartLegend } from './ChartLegend';
import { HorizontalBars } from './HorizontalBars';
import { LineChart } from './LineChart';
import { StackedBars, type ChartSeries } from './StackedBars';

afterEach(cleanup);

const lira = (v: number) => `₺${v}`;

function placePlot(element: Element, left: number, width: number) {
  element.getBoundingClientRect = () => ({
    left,
    width,
    top: 0,
    height: 160,
    right: left + width,
    bottom: 160,
    x: left,
    y: 0,
    toJSON: () => ({}),
  });
}

describe('LineChart', () => {
  it('draws nothing for one value', () => {
    const { container } = render(<LineChart values={[4]} labels={['Pzt']} format={lira} label="Kâr" />);
    expect(container.innerHTML).toBe('');
  });

  it('draws a zero line only when a value is below 0', () => {
    render(<LineChart values={[5, -3, 8]} labels={['a', 'b', 'c']} format={lira} label="Kâr" />);
    expect(screen.getByTestId('zero-line')).toBeTruthy();
    cleanup();
    render(<LineChart values={[5, 3, 8]} labels={['a', 'b', 'c']} format={lira} label="Kâr" />);
    expect(screen.queryByTestId('zero-line')).toBeNull();
  });

  it('shows the nearest point under the pointer, with lastLabel for the last, and hides it on leaving', () => {
    render(
      <LineChart
        values={[10, 20, 30, 40, 50]}
        labels={['1 Ara', '2 Ara', '3 Ara', '4 Ara', '5 Ara']}
        lastLabel="Bugün"
        format={lira}
        label="Kâr"
      />,
    );
    const plot = screen.getByRole('img', { name: 'Kâr' });
    placePlot(plot, 100, 400);
    fireEvent.pointerMove(plot, { clientX: 310 }); // (310 − 100) / 400 × 4 = 2.1 → 2
    expect(screen.getByRole('status').textContent).toBe('3 Ara₺30');
    fireEvent.pointerMove(plot, { clientX: 900 });
    expect(screen.getByRole('status').textContent).toBe('Bugün₺50');
    fireEvent.pointerLeave(plot);
    expect(screen.queryByRole('status')).toBeNull();
  });

  it('labels the first, middle and last points under the plot, unless the axis is off', () => {
    const labels = ['Oca', 'Şub', 'Mar', 'Nis', 'May', 'Haz', 'Tem'];
    const { container } = render(
      <LineChart values={[1, 2, 3, 4, 5, 6, 7]} labels={labels} format={lira} label="Ciro" />,
    );
    expect(Array.from(container.querySelectorAll('.chart-axis span')).map((s) => s.textContent)).toEqual([
      'Oca',
      'Nis',
      'Tem',
    ]);
    cleanup();
    const off = render(<LineChart values={[1, 2]} labels={['a', 'b']} format={lira} label="Ciro" axis={false} />);
    expect(off.container.querySelector('.chart-axis')).toBeNull();
  });

  it('draws the last segment apart and dashed with dashLast', () => {
    const { container } = render(
      <LineChart values={[0, 50, 100]} labels={['a', 'b', 'c']} format={lira} label="Ciro" dashLast />,
    );
    const paths = container.querySelectorAll('path');
    expect(paths).toHaveLength(2);
    expect(paths[0]!.getAttribute('d')).toBe('M0 96 L50 50');
    expect(screen.getByTestId('dashed-segment').getAttribute('d')).toBe('M50 50 L100 4');
    expect(screen.getByTestId('dashed-segment').getAttribute('stroke-dasharray')).toBeTruthy();
  });
});

const series: ChartSeries[] = [
  { key: 'device', label: 'Cihaz', color: 'rgb(1, 2, 3)' },
  { key: 'repair', label: 'Servis', color: 'rgb(4, 5, 6)' },
];

function Bars({ bars, labels }: { bars: Array<Record<string, number>>; labels: string[] }) {
  const [selected, setSelected] = useState<number | null>(null);
  return (
    <StackedBars
      bars={bars}
      series={series}
      labels={labels}
      selected={selected}
      onSelect={setSelected}
      title={(i) => `Hafta ${i + 1}`}
      format={lira}
    />
  );
}

describe('StackedBars', () => {
  it('stacks positive values in series order and draws an empty bar 1.5 % high in the track colour', () => {
    render(
      <Bars bars={[{ device: 30, repair: 10 }, { device: 0, repair: -5 }, { repair: 20 }]} labels={['a', 'b', 'c']} />,
    );
    const bars = screen.getAllByTestId('bar');
    expect(bars.map((b) => b.style.height)).toEqual(['100%', '1.5%', '50%']);
    expect(bars[1]!.className).toContain('chart-bar-empty');
    expect(bars[1]!.children).toHaveLength(0);
    const segments = Array.from(bars[0]!.children) as HTMLElement[];
    expect(segments.map((s) => [s.dataset['series'], s.style.flexGrow])).toEqual([
      ['device', '30'],
      ['repair', '10'],
    ]);
    expect(Array.from(bars[2]!.children).map((s) => (s as HTMLElement).dataset['series'])).toEqual(['repair']);
  });

  it('selects the bar under the pointer, fades the others and names its values', () => {
    render(
      <Bars
        bars={[
          { device: 3, repair: 1 },
          { device: 2, repair: 2 },
        ]}
        labels={['a', 'b']}
      />,
    );
    const slots = screen.getAllByTestId('bar-slot');
    fireEvent.pointerEnter(slots[1]!);
    expect(slots[0]!.style.opacity).toBe('0.35');
    expect(slots[1]!.style.opacity).toBe('');
    const tip = screen.getByRole('status');
    expect(tip.textContent).toBe('Hafta 2Cihaz₺2Servis₺2');
    expect(tip.style.left).toBe('75%');
    fireEvent.pointerLeave(slots[1]!.parentElement!);
    expect(screen.queryByRole('status')).toBeNull();
    expect(slots[0]!.style.opacity).toBe('');
  });

  it.each([
    [12, ['', 'L2', '', 'L4', '', 'L6', '', 'L8', '', 'L10', '', 'L12']],
    [13, ['L1', '', '', 'L4', '', '', 'L7', '', '', 'L10', '', '', 'L13']],
  ])('%d bars carry every step-th label from the last', (n, expected) => {
    const labels = Array.from({ length: n }, (_, i) => `L${i + 1}`);
    const { container } = render(<Bars bars={labels.map(() => ({ device: 1 }))} labels={labels} />);
    expect(Array.from(container.querySelectorAll('.chart-bar-labels span')).map((s) => s.textContent)).toEqual(
      expected,
    );
  });
});

describe('ChartLegend and HorizontalBars', () => {
  it('shows each series with its value in bold when given', () => {
    const { container } = render(<ChartLegend series={series} values={{ device: '₺1.000' }} />);
    const items = Array.from(container.querySelectorAll('li'));
    expect(items.map((li) => li.textContent)).toEqual(['Cihaz₺1.000', 'Servis']);
    expect(items[0]!.querySelector('strong')!.textContent).toBe('₺1.000');
  });

  it('fills each track against the largest value and makes rows with an action buttons', () => {
    const open = vi.fn();
    const { container } = render(
      <HorizontalBars
        rows={[
          { key: 'a', label: 'Merkez', caption: '₺200', value: 200, color: 'red', onClick: open },
          { key: 'b', label: 'Kadıköy', caption: '₺50', value: 50, color: 'blue' },
        ]}
      />,
    );
    const fills = Array.from(container.querySelectorAll<HTMLElement>('.chart-hbar-fill'));
    expect(fills.map((f) => f.style.width)).toEqual(['100%', '25%']);
    expect(screen.getAllByRole('button')).toHaveLength(1);
    fireEvent.click(screen.getByRole('button', { name: /Merkez/ }));
    expect(open).toHaveBeenCalledOnce();
  });
});
