import type { FormEvent, ReactNode } from 'react';

/**
 * The centred card of the signed-out screens and the shop onboarding: the
 * brand word, the title as the page's heading, the sub line, then one form
 * whose submit (Enter or the button) calls onSubmit.
 */
export function AuthCard({
  title,
  sub,
  wide,
  onSubmit,
  children,
}: {
  title?: ReactNode;
  sub?: ReactNode;
  wide?: boolean;
  onSubmit(): void;
  children?: ReactNode;
}) {
  const submit = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    onSubmit();
  };
  return (
    <main className="auth-page">
      <div className={wide ? 'auth-card auth-card-wide' : 'auth-card'}>
        <div className="auth-brand">Ulmora</div>
        {title ? <h1 className="auth-title">{title}</h1> : null}
        {sub ? <p className="auth-sub">{sub}</p> : null}
        <form noValidate onSubmit={submit} className="auth-form">
          {children}
        </form>
      </div>
    </main>
  );
}
