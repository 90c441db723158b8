export { Button, ChoiceGroup, FormError, SearchBox, TextField, ToggleCard } from './form';
export type { ButtonProps, ChoiceOption, TextFieldProps } from './form';
export { EmptyView, ErrorView, ListLoading, LoadingView, MoreButton, RetryIconButton } from './views';
export type { LoadingQuery, PagedQuery } from './views';
export { Badge, Card, Fact, InfoRow, KeyValue } from './detail';
export type { BadgeTone } from './detail';
export { ConfirmDialog, Dialog } from './Dialog';
export type { ConfirmDialogProps, DialogProps } from './Dialog';
export * from './icons';
export { UnsavedChangesGuard } from './UnsavedChangesGuard';
export { searchQuery, useDebounced, useLeaveAfterSave, useListSearch, useTypeToFocus } from './hooks';
export type { ListSearch } from './hooks';
export { useInTurn, useScanText } from './scans';
export type { Scan, ScanText } from './scans';
export { FilterBar, FilterToggle, PillSelect, pillFace } from './FilterBar';
export type { PillOption } from './FilterBar';
export {
  SummaryPanel,
  focusFirstField,
  useFocusAfterPick,
  WizardLayout,
  WizardPage,
  WizardStep,
  WizardSteps,
  scrollToStep,
  stepStateMarks,
} from './Wizard';
export type { StepState, SummaryLine } from './Wizard';
export { TabButtons } from './TabButtons';
export { useOnePress } from './onePress';
export { keptHighlight, stepHighlight, useResultRows } from './resultRows';
export type { ResultRows, RowsQuery, RowsSearch } from './resultRows';
export { radioOption } from './radioGroup';
export { ToastStack, dismissToast, showToast, useToasts, TOAST_ERROR_MS, TOAST_SUCCESS_MS } from './toasts';
export type { Toast, ToastInput } from './toasts';
export { dealListTexts } from './dealListTexts';
