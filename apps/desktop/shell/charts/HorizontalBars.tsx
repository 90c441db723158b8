import type { ReactNode } from 'react';
import { rowFill } from './geometry';
import './charts.css';

export interface HorizontalBarRow {
  key: string;
  label: string;
  caption?: ReactNode;
  value: number;
  /** A CSS colour. */
  color: string;
  onClick?: () => void;
}

/**
 * Rows of a label and caption over an 8 px track filled in proportion to the
 * row's value; a row with an action is a button.
 */
export function HorizontalBars({ rows }: { rows: readonly HorizontalBarRow[] }) {
  const values = rows.map((row) => row.value);
  return (
    <ul className="chart-hbars">
      {rows.map((row) => {
        const body = (
          <>
            <span className="chart-hbar-head">
              <span className="chart-hbar-label" title={row.label}>
                {row.label}
              </span>
              {row.caption !== undefined ? <span className="chart-hbar-caption">{row.caption}</span> : null}
            </span>
            <span className="chart-hbar-track" aria-hidden="true">
              <span
                className="chart-hbar-fill"
                style={{ width: `${rowFill(row.value, values)}%`, background: row.color }}
              />
            </span>
          </>
        );
        return (
          <li key={row.key}>
            {row.onClick ? (
              <button type="button" className="chart-hbar chart-hbar-button" onClick={row.onClick}>
                {body}
              </button>
            ) : (
              <div className="chart-hbar">{body}</div>
            )}
          </li>
        );
      })}
    </ul>
  );
}
