/**
 * The few marks of the accounts screens that no text table holds: key
 * hints, symbol buttons and identifier kinds.
 */
export const accountMarks = {
  newShortcut: 'Ctrl/⌘ + N',
  add: (label: string) => `+ ${label}`,
  close: '✕',
  warranty: (day: string) => `Garanti ${day}`,
  identifierKind: { imei: 'IMEI', serial: 'SN' } as Readonly<Record<string, string>>,
} as const;
