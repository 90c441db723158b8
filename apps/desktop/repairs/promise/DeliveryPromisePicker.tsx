import { useId, useState, type MouseEvent } from 'react';
import { localDayKey, newRepairTexts as t } from '../../domain';
import { Button, CalendarIcon, Dialog, radioOption } from '../../shell';
import { Calendar } from '../../shell/calendar';
import {
  PROMISE_TIMES,
  QUICK_DAYS,
  defaultTime,
  promiseDayOf,
  promiseInstant,
  promiseLongText,
  promiseTimeOf,
  quickDayPressed,
  withQuickDay,
  withRange,
  withTimed,
  type PromiseFields,
} from './promise';

export interface DeliveryPromisePickerProps {
  value: PromiseFields;
  /** Receives the changed fields only. */
  onChange(patch: Partial<PromiseFields>): void;
  error?: string | null;
}

type Field = 'promisedAt' | 'promisedUntil';
type QuickDay = keyof typeof QUICK_DAYS;
const QUICK_DAY_KEYS = Object.keys(QUICK_DAYS) as QuickDay[];

/**
 * "Tahmini teslim": one day (quick chips or any day from the calendar) or a
 * window between two days, as whole days or with a clock time.
 */
export function DeliveryPromisePicker({ value, onChange, error }: DeliveryPromisePickerProps) {
  const [open, setOpen] = useState<Field | null>(null);
  const caption = useId();
  const timed = !value.promisedAllDay;
  const time = defaultTime(timed);

  const dialogTitle = open === 'promisedUntil' ? t.until : value.deliveryRange ? t.from : t.delivery;
  const dialogMin = open === 'promisedUntil' && value.promisedAt ? promiseDayOf(value.promisedAt) : localDayKey();

  return (
    <div className="rp-promise">
      <div className="rp-promise-head">
        <span className="ui-field-caption" id={caption}>
          {t.delivery}
        </span>
        <label className="rp-check">
          <input
            type="checkbox"
            checked={timed}
            onChange={(event) => onChange(withTimed(value, event.target.checked))}
          />
          {t.withTime}
        </label>
        <label className="rp-check">
          <input
            type="checkbox"
            checked={value.deliveryRange}
            onChange={(event) => onChange(withRange(event.target.checked))}
          />
          {t.deliveryRange}
        </label>
      </div>
      {value.deliveryRange ? (
        <div className="rp-promise-window">
          {(['promisedAt', 'promisedUntil'] as const).map((field) => {
            const at = value[field];
            return (
              <button key={field} type="button" className="rp-date-button" onClick={() => setOpen(field)}>
                <span className="ui-field-caption">{field === 'promisedAt' ? t.from : t.until}</span>
                <span className="rp-date-text">
                  {at ? promiseLongText(at, timed) : t.pickDate}
                  <CalendarIcon />
                </span>
              </button>
            );
          })}
        </div>
      ) : (
        <>
          <div className="ui-row-wrap">
            <QuickDayChips value={value} onChange={onChange} labelledBy={caption} />
            <button type="button" className="rec-chip" onClick={() => setOpen('promisedAt')}>
              <CalendarIcon /> {t.otherDate}
            </button>
          </div>
          {value.promisedAt ? <p className="rp-promise-text">{promiseLongText(value.promisedAt, timed)}</p> : null}
        </>
      )}
      {error ? <p className="ui-field-error">{error}</p> : null}
      {open ? (
        <PromiseDateDialog
          title={dialogTitle}
          value={value[open]}
          min={dialogMin}
          withTime={timed}
          defaultTime={time}
          onClose={() => setOpen(null)}
          onPick={(instant) => {
            onChange({ [open]: instant });
            setOpen(null);
          }}
        />
      ) : null}
    </div>
  );
}

/**
 * "Bugün", "Yarın", "3 gün sonra": one radio group, so one Tab stop whose
 * arrow keys choose a day. A click on the chosen chip removes the promise,
 * as before; an arrow only ever chooses.
 */
function QuickDayChips({
  value,
  onChange,
  labelledBy,
}: {
  value: PromiseFields;
  onChange(patch: Partial<PromiseFields>): void;
  labelledBy: string;
}) {
  const chosen = QUICK_DAY_KEYS.find((key) => quickDayPressed(value, QUICK_DAYS[key])) ?? null;
  const radio = radioOption(QUICK_DAY_KEYS, chosen, (key) => {
    if (key !== chosen) onChange(withQuickDay(value, QUICK_DAYS[key]));
  });
  return (
    <div role="radiogroup" aria-labelledby={labelledBy} className="ui-row-wrap">
      {QUICK_DAY_KEYS.map((key) => (
        <button
          key={key}
          type="button"
          className="rec-chip"
          {...radio(key)}
          onClick={() => onChange(withQuickDay(value, QUICK_DAYS[key]))}
        >
          {t.quick[key]}
        </button>
      ))}
    </div>
  );
}

export interface PromiseDateDialogProps {
  title: string;
  value: string | null;
  /** The first day that may be chosen. */
  min: string;
  withTime: boolean;
  defaultTime: string;
  onClose(): void;
  onPick(instant: string): void;
}

/** A day from the month calendar, with a time when the promise is timed. A double click picks at once. */
export function PromiseDateDialog({
  title,
  value,
  min,
  withTime,
  defaultTime: startTime,
  onClose,
  onPick,
}: PromiseDateDialogProps) {
  const [day, setDay] = useState<string | null>(() => (value ? promiseDayOf(value) : null));
  const [time, setTime] = useState(() => (withTime && value ? promiseTimeOf(value) : startTime));
  const instantOf = (d: string) => promiseInstant(d, withTime ? time : '12:00');
  const result = day ? instantOf(day) : null;
  const timeCaption = useId();
  const timeRadio = radioOption(PROMISE_TIMES, time, setTime);

  const onDoubleClick = (event: MouseEvent<HTMLDivElement>) => {
    const button = (event.target as Element).closest<HTMLButtonElement>('button[data-day]');
    const picked = button?.dataset.day;
    if (!button || button.disabled || !picked) return;
    const instant = instantOf(picked);
    if (instant) onPick(instant);
  };

  return (
    <Dialog open onClose={onClose} title={title}>
      <div className="rp-form">
        <div onDoubleClick={onDoubleClick}>
          <Calendar value={day} min={min} onChange={setDay} />
        </div>
        {withTime ? (
          <div className="rp-times">
            <span className="ui-field-caption" id={timeCaption}>
              {t.time}
            </span>
            <div className="ui-row-wrap">
              <div role="radiogroup" aria-labelledby={timeCaption} className="ui-row-wrap">
                {PROMISE_TIMES.map((quick) => (
                  <button
                    key={quick}
                    type="button"
                    className="rec-chip"
                    {...timeRadio(quick)}
                    onClick={() => setTime(quick)}
                  >
                    {quick}
                  </button>
                ))}
              </div>
              <input
                type="time"
                className="ui-input rp-time-input"
                aria-label={t.time}
                value={time}
                onChange={(event) => event.target.value !== '' && setTime(event.target.value)}
              />
            </div>
          </div>
        ) : null}
        <Button className="ui-btn-block" disabled={!result} onClick={() => result && onPick(result)}>
          {result ? `${t.done} · ${promiseLongText(result, withTime)}` : t.pickDate}
        </Button>
      </div>
    </Dialog>
  );
}
