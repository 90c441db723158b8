import { useEffect, useId, useRef, useState } from 'react';
import { formatDate, localDayKey } from '../../domain';
import { CalendarIcon, Dialog } from '../ui';
import { Calendar } from './Calendar';
import './calendar.css';

export interface DateFieldProps {
  label: string;
  /** The chosen day, YYYY-MM-DD, or null. */
  value: string | null;
  onChange(day: string | null): void;
  /** Only today and earlier days may be chosen. */
  past?: boolean;
  /** Only today and later days may be chosen. */
  future?: boolean;
  required?: boolean;
  disabled?: boolean;
}

/**
 * A captioned button that shows the chosen day and opens a calendar in a
 * dialog. "Today" is the computer's own day, as everywhere in date entry.
 */
export function DateField({ label, value, onChange, past, future, required, disabled }: DateFieldProps) {
  const [open, setOpen] = useState(false);
  const captionId = useId();
  // Read when the dialog opens, so a field left open over midnight still limits by the new day.
  const today = open ? localDayKey() : '';
  const calendarBox = useRef<HTMLDivElement>(null);

  // The modal focuses its ✕ when it opens; the clerk starts on the calendar's day instead.
  useEffect(() => {
    if (!open) return;
    const frame = requestAnimationFrame(() =>
      calendarBox.current?.querySelector<HTMLButtonElement>('button.cal-day[tabindex="0"]')?.focus(),
    );
    return () => cancelAnimationFrame(frame);
  }, [open]);

  const choose = (day: string) => {
    onChange(day);
    setOpen(false);
  };

  return (
    <div className="ui-field date-field" role="group" aria-labelledby={captionId}>
      <span className="ui-field-caption" id={captionId}>
        {label}
        {required ? <span className="ui-required"> *</span> : null}
      </span>
      <div className="date-field-row">
        <button type="button" className="date-field-button" disabled={disabled} onClick={() => setOpen(true)}>
          <CalendarIcon />
          <span className={value ? undefined : 'date-field-empty'}>{value ? formatDate(value) : 'Tarih seç'}</span>
        </button>
        {value && !required ? (
          <button type="button" className="ui-link-btn" disabled={disabled} onClick={() => onChange(null)}>
            Temizle
          </button>
        ) : null}
      </div>
      <Dialog open={open} onClose={() => setOpen(false)} title={label}>
        <div ref={calendarBox}>
          <Calendar value={value} min={future ? today : null} max={past ? today : null} onChange={choose} />
        </div>
      </Dialog>
    </div>
  );
}
