import type { ReactNode } from 'react';

export type BadgeTone = 'gray' | 'blue' | 'orange' | 'green' | 'red';

export function Badge({ label, tone = 'gray', dot }: { label: ReactNode; tone?: BadgeTone; dot?: boolean }) {
  return (
    <span className={`ui-badge ui-tone-${tone}`}>
      {dot ? <span className="ui-badge-dot" aria-hidden="true" /> : null}
      {label}
    </span>
  );
}

/** An inline chip of an icon and a label; its tooltip names what it is. */
export function Fact({
  icon,
  label,
  title,
  tone,
}: {
  icon?: ReactNode;
  label?: string;
  title: string;
  tone?: 'danger' | 'payable';
}) {
  return (
    <span className={tone ? `ui-fact ui-text-${tone}` : 'ui-fact'} title={label ? `${title}: ${label}` : title}>
      {icon}
      {label ? <span>{label}</span> : null}
    </span>
  );
}

export function Card({ title, children, className }: { title?: ReactNode; children?: ReactNode; className?: string }) {
  return (
    <section className={['ui-card', className].filter(Boolean).join(' ')}>
      {title ? <h3 className="ui-card-title">{title}</h3> : null}
      {children}
    </section>
  );
}

export function KeyValue({
  k,
  v,
  strong,
  tone,
}: {
  k: ReactNode;
  v: ReactNode;
  strong?: boolean;
  tone?: 'danger' | 'payable';
}) {
  const cls = ['ui-kv', strong ? 'ui-kv-strong' : '', tone ? `ui-text-${tone}` : ''].filter(Boolean).join(' ');
  return (
    <div className={cls}>
      <span className="ui-kv-k">{k}</span>
      <span className="ui-kv-v">{v}</span>
    </div>
  );
}

export function InfoRow({ k, children }: { k: ReactNode; children?: ReactNode }) {
  return (
    <div className="ui-info-row">
      <div className="ui-info-k">{k}</div>
      <div>{children}</div>
    </div>
  );
}
