/**
 * An amount written back into an amount field: lira with a decimal comma, no
 * digit grouping and no trailing zeros (12,345 kuruş as "123,45", 12,300 as
 * "123", 12,350 as "123,5"), so that `parseMoney` reads it back unchanged.
 */
export function amountText(kurus: number): string {
  const sign = kurus < 0 ? '-' : '';
  const abs = Math.abs(Math.round(kurus));
  const lira = Math.floor(abs / 100);
  const cents = String(abs % 100)
    .padStart(2, '0')
    .replace(/0+$/, '');
  return `${sign}${lira}${cents ? `,${cents}` : ''}`;
}
