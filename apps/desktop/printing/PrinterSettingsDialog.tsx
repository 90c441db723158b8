import { useQuery } from '@tanstack/react-query';
import { useRef, useState } from 'react';
import { printTexts } from '../domain';
import {
  Button,
  ChoiceGroup,
  Dialog,
  FormError,
  isDesktopShell,
  printRaw,
  TextField,
  type PrintTarget,
} from '../shell';
import { printersQuery, printerStatusQuery } from './counters';
import { PhoneQueueSettings } from './PhoneQueueSettings';
import {
  getPrintSettings,
  isValidPrintTarget,
  labelMm,
  labelModes,
  usePrintSettings,
  writePrintSettings,
  type PrintSettings,
} from './settings';
import {
  DARKNESS_MAX,
  DARKNESS_MIN,
  LABEL_MM_MAX,
  LABEL_MM_MIN,
  ZPL_CALIBRATE,
  zplTestLabel,
  type LabelSetup,
} from './zpl';
import './printing.css';

const t = printTexts;
const NETWORK = '__network__';

function save(change: Partial<PrintSettings>) {
  writePrintSettings({ ...getPrintSettings(), ...change });
}

function saveSetup(change: Partial<LabelSetup>) {
  const settings = getPrintSettings();
  writePrintSettings({ ...settings, setup: { ...settings.setup, ...change } });
}

/** "Koyuluk (+10)", "Koyuluk (0)", "Koyuluk (-5)". */
export function darknessCaption(darkness: number): string {
  return `${t.darkness} (${darkness > 0 ? '+' : ''}${darkness})`;
}

/** The printer choice: the installed printers and a network printer by address. */
function PrinterPicker({ target }: { target: PrintTarget | null }) {
  const printers = useQuery(printersQuery());
  const names = printers.data ?? [];
  const value = target === null ? '' : target.kind === 'network' ? NETWORK : target.name;
  // A saved printer that is no longer installed stays chosen until another entry is.
  const missing = target?.kind === 'system' && target.name !== '' && !names.includes(target.name) ? target.name : null;
  return (
    <>
      <label className="ui-field">
        <span className="ui-field-caption">{t.printer}</span>
        <select
          className="ui-select"
          value={value}
          onChange={(event) => {
            const choice = event.target.value;
            if (choice === '') save({ target: null });
            else if (choice === NETWORK)
              save({ target: { kind: 'network', host: target?.kind === 'network' ? target.host : '' } });
            else save({ target: { kind: 'system', name: choice } });
          }}
        >
          <option value="">{t.pickPrinter}</option>
          {missing !== null ? <option value={missing}>{missing}</option> : null}
          {names.map((name) => (
            <option key={name} value={name}>
              {name}
            </option>
          ))}
          <option value={NETWORK}>{t.network}</option>
        </select>
      </label>
      {printers.isSuccess && names.length === 0 ? <p className="print-hint">{t.noPrinters}</p> : null}
    </>
  );
}

/** Whether the chosen printer answers, asked every 4 s while the dialog is open. */
function PrinterState({ target }: { target: PrintTarget }) {
  const state = useQuery(printerStatusQuery(target));
  const [tone, text] = state.isPending
    ? ['checking', t.printerChecking]
    : state.data
      ? ['problem', state.data]
      : ['ready', t.printerReady];
  return (
    <p role="status" className={`print-state print-state-${tone}`}>
      <span className="print-dot" aria-hidden="true" />
      {text}
    </p>
  );
}

/** A roll size field: shows what is typed, saves the size limited to 15..104 at every keystroke. */
function MmField({ label, value, onSave }: { label: string; value: number; onSave(mm: number): void }) {
  const [draft, setDraft] = useState<string | null>(null);
  return (
    <TextField
      label={label}
      type="number"
      inputMode="decimal"
      min={LABEL_MM_MIN}
      max={LABEL_MM_MAX}
      value={draft ?? String(value)}
      onChange={(text) => {
        setDraft(text);
        onSave(labelMm(text));
      }}
      onBlur={() => setDraft(null)}
    />
  );
}

type SendLine = { error: boolean; text: string } | null;

/** Sends the test label or the calibration to the printer and reports how it went. */
function SendButtons({ valid }: { valid: boolean }) {
  const [line, setLine] = useState<SendLine>(null);
  const sending = useRef(0);
  const send = (data: (settings: PrintSettings) => string, done: string) => {
    const settings = getPrintSettings();
    if (!isValidPrintTarget(settings.target)) return;
    const attempt = ++sending.current;
    setLine({ error: false, text: t.printing });
    printRaw(settings.target, data(settings)).then(
      () => attempt === sending.current && setLine({ error: false, text: done }),
      (reason: unknown) =>
        attempt === sending.current &&
        setLine({
          error: true,
          text: typeof reason === 'string' ? reason : reason instanceof Error ? reason.message : String(reason),
        }),
    );
  };
  return (
    <div className="print-send">
      <div className="print-row">
        <Button kind="second" disabled={!valid} onClick={() => send((s) => zplTestLabel(s.setup), t.printed)}>
          {t.test}
        </Button>
        <Button kind="second" disabled={!valid} onClick={() => send(() => ZPL_CALIBRATE, t.calibrated)}>
          {t.calibrate}
        </Button>
      </div>
      <p className="print-hint">{t.calibrateHint}</p>
      {line === null ? null : line.error ? (
        <FormError>{line.text}</FormError>
      ) : (
        <p role="status" className="print-hint">
          {line.text}
        </p>
      )}
    </div>
  );
}

/** The direct (ZPL) printer of this computer: printer, its state, the roll and the test prints. */
function DirectPrinter({ settings }: { settings: PrintSettings }) {
  const { target, setup } = settings;
  const valid = isValidPrintTarget(target);
  return (
    <>
      <PrinterPicker target={target} />
      {valid ? <PrinterState target={target} /> : null}
      {target?.kind === 'network' ? (
        <TextField
          label={t.network}
          mono
          placeholder={t.networkHint}
          autoComplete="off"
          spellCheck={false}
          value={target.host}
          onChange={(text) => save({ target: { kind: 'network', host: text.trim() } })}
        />
      ) : null}
      <fieldset className="print-fieldset">
        <legend>{t.setup}</legend>
        <div className="ui-form-row">
          <MmField label={t.width} value={setup.widthMm} onSave={(widthMm) => saveSetup({ widthMm })} />
          <MmField label={t.height} value={setup.heightMm} onSave={(heightMm) => saveSetup({ heightMm })} />
        </div>
        <ChoiceGroup
          label={t.media}
          options={[
            { value: 'direct', label: t.direct },
            { value: 'ribbon', label: t.ribbon },
          ]}
          value={setup.media}
          onChange={(media) => saveSetup({ media })}
        />
        <label className="ui-field">
          <span className="ui-field-caption">{darknessCaption(setup.darkness)}</span>
          <input
            type="range"
            className="print-slider"
            min={DARKNESS_MIN}
            max={DARKNESS_MAX}
            step={5}
            value={setup.darkness}
            onChange={(event) => saveSetup({ darkness: Number(event.target.value) })}
          />
        </label>
        <ChoiceGroup
          label={t.dpi}
          options={[
            { value: '203', label: '203 dpi' },
            { value: '300', label: '300 dpi' },
          ]}
          value={String(setup.dpi)}
          onChange={(dpi) => saveSetup({ dpi: dpi === '300' ? 300 : 203 })}
        />
      </fieldset>
      <SendButtons valid={valid} />
    </>
  );
}

/**
 * This computer's printer settings: how labels print, the label printer and
 * its roll, and the phone print queue. Every change is saved at once.
 */
export function PrinterSettingsDialog({ onClose }: { onClose(): void }) {
  const settings = usePrintSettings();
  const desktop = isDesktopShell();
  return (
    <Dialog open wide onClose={onClose} title={t.settingsTitle}>
      <div className="print-settings">
        <div>
          <ChoiceGroup
            label={t.labelMode}
            options={labelModes.map((mode) => ({ value: mode, label: t.modes[mode] }))}
            value={settings.labelMode}
            onChange={(labelMode) => save({ labelMode })}
          />
          <p className="print-hint">{t.modeHint[settings.labelMode]}</p>
        </div>
        {settings.labelMode === 'zpl' ? (
          desktop ? (
            <DirectPrinter settings={settings} />
          ) : (
            <p className="print-hint">{t.appOnly}</p>
          )
        ) : null}
        {desktop ? <PhoneQueueSettings /> : null}
        <div className="ui-dialog-actions">
          <Button onClick={onClose}>{t.done}</Button>
        </div>
      </div>
    </Dialog>
  );
}
