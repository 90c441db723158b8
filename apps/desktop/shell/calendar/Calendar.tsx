import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { localDayKey } from '../../domain';
import { ChevronLeftIcon, ChevronRightIcon } from '../ui';
import {
  ARROW_STEPS,
  WEEKDAY_HEADS,
  addDays,
  addMonths,
  canGoBack,
  canGoForward,
  dayAtNoon,
  dayName,
  inRange,
  initialMonth,
  monthCells,
  monthOf,
  monthTitle,
} from './month';
import './calendar.css';

export interface CalendarProps {
  /** The chosen day, YYYY-MM-DD, or none. */
  value?: string | null;
  /** The first day that may be chosen. */
  min?: string | null;
  /** The last day that may be chosen. */
  max?: string | null;
  onChange(day: string): void;
}

/**
 * A month calendar, Monday first. Today comes from the computer's own clock
 * and zone. Arrow keys move the choice by a day or a week, turning the month
 * when needed; days outside min..max cannot be chosen.
 */
export function Calendar({ value, min, max, onChange }: CalendarProps) {
  const today = localDayKey();
  const [month, setMonth] = useState(() => initialMonth(value, min, max, today));
  const grid = useRef<HTMLDivElement>(null);

  // A value set from outside (or by the arrow keys) brings its month into view.
  useEffect(() => {
    if (value) setMonth(monthOf(value));
  }, [value]);

  const cells = monthCells(month);
  const shown = (day: string | null | undefined): day is string => Boolean(day) && monthOf(day!) === month;
  // Exactly one day takes part in the Tab order.
  const tabbable = shown(value)
    ? value
    : shown(today)
      ? today
      : (cells.find((day): day is string => day !== null && inRange(day, min, max)) ?? null);

  const focusDay = (day: string) => {
    requestAnimationFrame(() => {
      grid.current?.querySelector<HTMLButtonElement>(`button[data-day="${day}"]`)?.focus();
    });
  };

  const onKeyDown = (event: KeyboardEvent<HTMLButtonElement>, day: string) => {
    const step = ARROW_STEPS[event.key];
    if (step === undefined) return;
    event.preventDefault();
    const target = addDays(day, step);
    if (!inRange(target, min, max)) return;
    if (monthOf(target) !== month) setMonth(monthOf(target));
    onChange(target);
    focusDay(target);
  };

  const back = canGoBack(month, min);
  const forward = canGoForward(month, max);

  return (
    <div className="cal">
      <div className="cal-head">
        <button
          type="button"
          className="ui-icon-btn"
          aria-label="Önceki ay"
          title="Önceki ay"
          disabled={!back}
          onClick={() => setMonth(addMonths(month, -1))}
        >
          <ChevronLeftIcon />
        </button>
        <span className="cal-title" aria-live="polite">
          {monthTitle(month)}
        </span>
        <button
          type="button"
          className="ui-icon-btn"
          aria-label="Sonraki ay"
          title="Sonraki ay"
          disabled={!forward}
          onClick={() => setMonth(addMonths(month, 1))}
        >
          <ChevronRightIcon />
        </button>
      </div>
      <div className="cal-grid" ref={grid} role="group" aria-label={monthTitle(month)}>
        {WEEKDAY_HEADS.map((head) => (
          <span key={head} className="cal-weekday" aria-hidden="true">
            {head}
          </span>
        ))}
        {cells.map((day, index) =>
          day === null ? (
            <span key={`empty-${index}`} className="cal-empty" />
          ) : (
            <button
              key={day}
              type="button"
              data-day={day}
              className={day === today ? 'cal-day cal-today' : 'cal-day'}
              aria-label={dayName(day)}
              aria-pressed={day === value}
              aria-current={day === today ? 'date' : undefined}
              disabled={!inRange(day, min, max)}
              tabIndex={day === tabbable ? 0 : -1}
              onClick={() => onChange(day)}
              onKeyDown={(event) => onKeyDown(event, day)}
            >
              {dayAtNoon(day).getDate()}
            </button>
          ),
        )}
      </div>
    </div>
  );
}
