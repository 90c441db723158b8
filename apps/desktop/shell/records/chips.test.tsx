// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { ChipMultiSelect } from './ChipMultiSelect';
import { ChipSelect } from './ChipSelect';

afterEach(cleanup);

const options = [
  { value: 'charger', label: 'Şarj aleti' },
  { value: 'case', label: 'Kılıf' },
  { value: 'box', label: 'Kutu' },
] as const;

function Multi() {
  const [selected, setSelected] = useState<Array<(typeof options)[number]['value']>>([]);
  const [custom, setCustom] = useState<string[]>([]);
  return (
    <>
      <ChipMultiSelect
        label="Teslim alınanlar"
        options={options}
        selected={selected}
        onChange={setSelected}
        custom={custom}
        onCustomChange={setCustom}
        customLabel="Başka bir şey"
        error={custom.length > 2 ? 'En fazla iki' : null}
      />
      <output data-testid="state">{JSON.stringify({ selected, custom })}</output>
    </>
  );
}

const state = () => JSON.parse(screen.getByTestId('state').textContent!);

describe('ChipMultiSelect', () => {
  it('adds options at the end in the order clicked and removes them', () => {
    render(<Multi />);
    const group = screen.getByRole('group', { name: 'Teslim alınanlar' });
    fireEvent.click(within(group).getByRole('button', { name: 'Kutu' }));
    fireEvent.click(within(group).getByRole('button', { name: 'Şarj aleti' }));
    expect(state().selected).toEqual(['box', 'charger']);
    expect(within(group).getByRole('button', { name: 'Kutu' }).getAttribute('aria-pressed')).toBe('true');
    fireEvent.click(within(group).getByRole('button', { name: 'Kutu' }));
    expect(state().selected).toEqual(['charger']);
    expect(within(group).getByRole('button', { name: 'Kutu' }).getAttribute('aria-pressed')).toBe('false');
  });

  it('adds a free text once, on Enter or on leaving the input, and removes it with its chip', () => {
    render(<Multi />);
    const input = screen.getByRole('textbox', { name: 'Başka bir şey (Ekle)' }) as HTMLInputElement;
    expect(input.placeholder).toBe('Başka bir şey');
    expect(input.maxLength).toBe(60);

    const enter = new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true });
    fireEvent.change(input, { target: { value: '  Kalem ' } });
    act(() => {
      input.dispatchEvent(enter);
    });
    expect(enter.defaultPrevented).toBe(true);
    expect(input.value).toBe('');
    fireEvent.change(input, { target: { value: 'Kalem' } });
    fireEvent.keyDown(input, { key: 'Enter' });
    fireEvent.change(input, { target: { value: '   ' } });
    fireEvent.blur(input);
    fireEvent.change(input, { target: { value: 'SIM iğnesi' } });
    fireEvent.blur(input);
    expect(state().custom).toEqual(['Kalem', 'SIM iğnesi']);

    const chip = screen.getByRole('button', { name: 'Kalem ×' });
    expect(chip.getAttribute('aria-pressed')).toBe('true');
    fireEvent.click(chip);
    expect(state().custom).toEqual(['SIM iğnesi']);
  });

  it.each([
    ['ESC', 'Kılıf\u001b[2J', 'Bu metinde yazdırılamayan bir karakter var. Metni silip yeniden yazın.'],
    [
      'a right-to-left override',
      'Kılıf\u202e',
      'Bu metinde yazı yönünü değiştiren gizli bir karakter var. Metni silip yeniden yazın.',
    ],
    [
      'zero-width characters alone',
      '\u200b\u200c',
      'Bu metin yalnızca görünmeyen karakterlerden oluşuyor. Görünür bir metin yazın.',
    ],
  ])('keeps a free text with %s in the input with its message, and adds it only once mended', (_, text, message) => {
    render(<Multi />);
    const input = screen.getByRole('textbox') as HTMLInputElement;
    fireEvent.change(input, { target: { value: text } });
    fireEvent.keyDown(input, { key: 'Enter' });
    fireEvent.blur(input);
    expect(state().custom).toEqual([]);
    expect(input.value).toBe(text);
    expect(input.getAttribute('aria-invalid')).toBe('true');
    expect(screen.getByRole('group', { name: 'Teslim alınanlar' }).lastElementChild!.textContent).toBe(message);
    fireEvent.change(input, { target: { value: 'Kılıf' } });
    fireEvent.keyDown(input, { key: 'Enter' });
    expect(state().custom).toEqual(['Kılıf']);
    expect(screen.queryByText(message)).toBeNull();
  });

  it('shows the error text last', () => {
    render(<Multi />);
    const input = screen.getByRole('textbox');
    for (const text of ['a', 'b', 'c']) {
      fireEvent.change(input, { target: { value: text } });
      fireEvent.keyDown(input, { key: 'Enter' });
    }
    const group = screen.getByRole('group', { name: 'Teslim alınanlar' });
    expect(group.lastElementChild!.textContent).toBe('En fazla iki');
  });
});

describe('ChipSelect', () => {
  it('checks the chosen chip and chooses on click', () => {
    function One() {
      const [value, setValue] = useState<number | null>(256);
      return (
        <ChipSelect<number>
          label="Hafıza"
          options={[128, 256].map((gb) => ({ value: gb, label: `${gb} GB` }))}
          value={value}
          onChange={setValue}
        />
      );
    }
    render(<One />);
    const group = screen.getByRole('radiogroup', { name: 'Hafıza' });
    expect(within(group).getByRole('radio', { name: '256 GB' }).getAttribute('aria-checked')).toBe('true');
    fireEvent.click(within(group).getByRole('radio', { name: '128 GB' }));
    expect(within(group).getByRole('radio', { name: '128 GB' }).getAttribute('aria-checked')).toBe('true');
    expect(within(group).getByRole('radio', { name: '256 GB' }).getAttribute('aria-checked')).toBe('false');
  });
});
