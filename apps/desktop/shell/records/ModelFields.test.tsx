// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { deviceModelSchema } from '../../domain';
import { ModelFields, type ModelFieldsValue } from './ModelFields';

afterEach(cleanup);

function Harness({ locked = false, onChange }: { locked?: boolean; onChange?(next: ModelFieldsValue): void }) {
  const [value, setValue] = useState<ModelFieldsValue>({ category: 'phone', brand: '', name: '' });
  return (
    <ModelFields
      value={value}
      categoryLocked={locked}
      onChange={(next) => {
        setValue(next);
        onChange?.(next);
      }}
    />
  );
}

const field = (label: string) => screen.getByLabelText(label, { exact: false }) as HTMLInputElement;

describe('the fields of a device model', () => {
  it('take a brand and a name as long as the model takes, and no longer', () => {
    render(<Harness />);
    const brand = field('Marka');
    const name = field('Model');
    // What the boxes let in is exactly what the contract accepts.
    for (const [box, member] of [
      [brand, 'brand'],
      [name, 'name'],
    ] as const) {
      const longest = { category: 'phone', brand: 'Apple', name: 'iPhone 13', [member]: 'x'.repeat(box.maxLength) };
      expect(deviceModelSchema.safeParse(longest).success).toBe(true);
      const over = { ...longest, [member]: 'x'.repeat(box.maxLength + 1) };
      expect(deviceModelSchema.safeParse(over).success).toBe(false);
    }
  });

  it('hand every change on whole, and show a locked category without offering it', () => {
    const onChange = vi.fn();
    const { unmount } = render(<Harness onChange={onChange} />);
    fireEvent.change(screen.getByRole('combobox'), { target: { value: 'tablet' } });
    fireEvent.change(field('Marka'), { target: { value: 'Samsung' } });
    expect(onChange).toHaveBeenLastCalledWith({ category: 'tablet', brand: 'Samsung', name: '' });
    unmount();

    render(<Harness locked />);
    expect(screen.queryByRole('combobox')).toBeNull();
    expect(field('Tür').readOnly).toBe(true);
  });
});
