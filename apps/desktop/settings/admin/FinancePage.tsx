import { useState } from 'react';
import { useNavigate } from 'react-router';
import {
  adminScreenTexts,
  addMonths,
  formatInstantDate,
  formatMonth,
  formatMoney,
  operatorFinanceTexts,
  type FinanceEntry,
  type FinanceEntryKind,
} from '../../domain';
import {
  Button,
  Card,
  ChevronLeftIcon,
  ChevronRightIcon,
  ConfirmDialog,
  ErrorView,
  errorText,
  FormError,
  KeyValue,
  LoadingView,
} from '../../shell';
import { capitalised, currentMonth, dollars, formatUsd } from './finance';
import { FinanceEntryDialog } from './FinanceEntryDialog';
import { FinanceSnapshotCard } from './FinanceSnapshotCard';
import { useDeleteFinanceEntry, useFinance } from './queries';

const t = operatorFinanceTexts;

/** The platform operator's own book, month by month. */
export function FinancePage() {
  const [thisMonth] = useState(() => currentMonth());
  const [month, setMonth] = useState(thisMonth);
  const [adding, setAdding] = useState<FinanceEntryKind | null>(null);
  const finance = useFinance(month);

  const header = (
    <div className="ui-row-wrap">
      <Button
        kind="ghost"
        aria-label={adminScreenTexts.prevMonth}
        title={adminScreenTexts.prevMonth}
        onClick={() => setMonth(addMonths(month, -1))}
      >
        <ChevronLeftIcon />
      </Button>
      <strong className="adm-month-name">{formatMonth(month)}</strong>
      <Button
        kind="ghost"
        aria-label={adminScreenTexts.nextMonth}
        title={adminScreenTexts.nextMonth}
        disabled={month >= thisMonth}
        onClick={() => setMonth(addMonths(month, 1))}
      >
        <ChevronRightIcon />
      </Button>
      <span className="adm-month-actions">
        <Button kind="second" onClick={() => setAdding('expense')}>{`− ${t.addExpense}`}</Button>
        <Button kind="second" onClick={() => setAdding('income')}>{`+ ${t.addIncome}`}</Button>
      </span>
    </div>
  );

  let body;
  if (finance.isPending) body = <LoadingView />;
  else if (finance.isError && !finance.data)
    body = <ErrorView message={errorText(finance.error)} onRetry={() => void finance.refetch()} />;
  else {
    const answer = finance.data;
    // While another month loads, the figures of the one before stay on screen.
    const row = answer.months.find((m) => m.period === month);
    const snapshotKey = `${month}:${answer.snapshot?.updatedAt ?? ''}`;
    body = (
      <>
        <div className="adm-finance-top">
          <Card>
            <KeyValue k={t.income} v={formatMoney(row?.income ?? 0)} />
            <KeyValue k={t.expense} v={formatMoney(row?.expense ?? 0)} tone="danger" />
            <KeyValue
              k={t.net}
              v={formatMoney(row?.net ?? 0)}
              strong
              tone={(row?.net ?? 0) < 0 ? 'danger' : undefined}
            />
            {row ? (
              <p className="muted adm-faint">{t.usdLine(dollars(row.incomeUsd, 0), dollars(row.expenseUsd, 0))}</p>
            ) : null}
          </Card>
          <FinanceSnapshotCard
            key={snapshotKey}
            month={month}
            stored={finance.isPlaceholderData ? null : answer.snapshot}
          />
        </div>
        <FinanceEntries entries={answer.entries} stale={finance.isPlaceholderData} />
        {answer.months.length > 0 ? (
          <Card title={t.months}>
            <table className="adm-months">
              <thead>
                <tr>
                  <th />
                  <th>{t.income}</th>
                  <th>{t.expense}</th>
                  <th>{t.net}</th>
                </tr>
              </thead>
              <tbody>
                {answer.months.map((m) => (
                  <tr
                    key={m.period}
                    className={m.period === month ? 'adm-month-on' : undefined}
                    onClick={() => setMonth(m.period)}
                  >
                    <td>
                      <button type="button" className="adm-month-link" onClick={() => setMonth(m.period)}>
                        {capitalised(formatMonth(m.period))}
                      </button>
                    </td>
                    <td>{formatMoney(m.income)}</td>
                    <td>{formatMoney(m.expense)}</td>
                    <td>
                      <strong>{formatMoney(m.net)}</strong>
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          </Card>
        ) : null}
      </>
    );
  }

  return (
    <div className="adm-finance">
      {header}
      {body}
      {adding ? <FinanceEntryDialog kind={adding} month={month} onClose={() => setAdding(null)} /> : null}
    </div>
  );
}

function FinanceEntries({ entries, stale }: { entries: FinanceEntry[]; stale: boolean }) {
  const navigate = useNavigate();
  const deletion = useDeleteFinanceEntry();
  const [asking, setAsking] = useState<FinanceEntry | null>(null);
  return (
    <Card title={t.entries}>
      {entries.length === 0 ? <p className="muted">{t.noEntries}</p> : null}
      <ul className={stale ? 'adm-entries adm-stale' : 'adm-entries'}>
        {entries.map((entry) => {
          const sign = entry.kind === 'expense' ? '−' : '+';
          return (
            <li key={entry.id} className="adm-entry">
              <button
                type="button"
                className="adm-entry-main"
                disabled={!entry.shopId}
                onClick={() => entry.shopId && void navigate(`/admin/shops/${entry.shopId}`)}
              >
                <strong>{entry.name}</strong>
                <span className="muted adm-faint">
                  {[formatInstantDate(entry.at), entry.note].filter(Boolean).join(' · ')}
                </span>
              </button>
              <span className="adm-entry-amount">
                <strong className={entry.kind === 'expense' ? 'adm-expense' : 'adm-income'}>
                  {sign}
                  {formatMoney(entry.amount)}
                </strong>
                {entry.currency === 'USD' && entry.amountUsd !== null ? (
                  <span className="muted adm-faint">{formatUsd(entry.amountUsd, 2)}</span>
                ) : null}
              </span>
              {entry.manual ? (
                <Button kind="ghost" className="set-danger-text" onClick={() => setAsking(entry)}>
                  {t.remove}
                </Button>
              ) : null}
            </li>
          );
        })}
      </ul>
      <FormError>{deletion.isError ? errorText(deletion.error) : null}</FormError>
      <ConfirmDialog
        open={asking !== null}
        title={t.remove}
        body={asking ? t.removeConfirm(asking.name) : null}
        action={t.remove}
        cancel={t.cancel}
        pending={deletion.isPending}
        onCancel={() => setAsking(null)}
        onConfirm={() => {
          if (asking) deletion.mutate(asking.id, { onSettled: () => setAsking(null) });
        }}
      />
    </Card>
  );
}
