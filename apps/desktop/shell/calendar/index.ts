export { Calendar } from './Calendar';
export type { CalendarProps } from './Calendar';
export { DateField } from './DateField';
export type { DateFieldProps } from './DateField';
export { WEEKDAY_HEADS, addDays, monthCells, monthTitle } from './month';
