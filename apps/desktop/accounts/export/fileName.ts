/** "ulmora-" + the UTC date of the moment + ".xlsx"; near midnight in Istanbul that can be the day before the shop's. */
export function exportFileName(now: Date = new Date()): string {
  return `ulmora-${now.toISOString().slice(0, 10)}.xlsx`;
}
