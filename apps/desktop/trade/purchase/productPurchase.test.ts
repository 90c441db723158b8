import { describe, expect, it } from 'vitest';
import {
  addPurchaseLine,
  purchaseLineTotal,
  purchaseLinesValid,
  purchaseRequestLines,
  purchaseTotal,
  purchaseUnits,
  type PurchaseLine,
} from './productPurchase';

const cable = { id: 'p1', name: 'Şarj kablosu', lastCost: 1250 };
const glass = { id: 'p2', name: 'Ekran camı', lastCost: null };

describe('product purchase lines', () => {
  it('raise a scanned product’s quantity instead of adding it twice', () => {
    const lines = addPurchaseLine(addPurchaseLine([], cable), cable);
    expect(lines).toEqual([{ id: 'p1', name: 'Şarj kablosu', qty: '2', cost: '12,5' }]);
    // An emptied quantity counts as 0 before the new unit.
    expect(addPurchaseLine([{ ...lines[0]!, qty: '' }], cable)[0]!.qty).toBe('1');
  });

  it('start a product of unknown last cost with an empty cost, which keeps the lines invalid', () => {
    const lines = addPurchaseLine([], glass);
    expect(lines[0]!.cost).toBe('');
    expect(purchaseLinesValid(lines)).toBe(false);
    expect(purchaseTotal(lines)).toBe(0);
  });

  it('add a cost of 12,50 times 4 to 50 lira', () => {
    const lines: PurchaseLine[] = [{ id: 'p1', name: 'Şarj kablosu', qty: '4', cost: '12,50' }];
    expect(purchaseLineTotal(lines[0]!)).toBe(5000);
    expect(purchaseTotal(lines)).toBe(5000);
    expect(purchaseRequestLines(lines)).toEqual([{ productId: 'p1', quantity: 4, unitCost: 1250 }]);
  });

  it.each([
    ['an emptied quantity', { qty: '' }],
    ['a quantity of 0', { qty: '0' }],
    ['a cost of 0', { cost: '0' }],
    ['an unreadable cost', { cost: '12,345' }],
  ])('are invalid with %s', (_, patch) => {
    const lines = [{ id: 'p1', name: 'x', qty: '2', cost: '10', ...patch }];
    expect(purchaseLinesValid(lines)).toBe(false);
    expect(purchaseTotal(lines)).toBe(0);
  });

  it('count only usable quantities in the units', () => {
    expect(
      purchaseUnits([
        { id: 'a', name: 'a', qty: '3', cost: '' },
        { id: 'b', name: 'b', qty: '', cost: '1' },
      ]),
    ).toBe(3);
    expect(purchaseLinesValid([])).toBe(false);
  });
});
