// Second start on the same profile and keyring: the clerk is still signed
// in; signing out then removes the session from the credential store.
(async () => {
  if (window.top !== window) return;
  const p = window.__signinProbe;
  const results = {};
  const shown = await p.until(
    () => document.querySelector('aside.sidebar') || document.querySelector('input[type=password]'),
  );
  results.still_signed_in_after_restart =
    shown && shown.matches('aside.sidebar')
      ? { ok: true }
      : { ok: false, detail: shown ? 'the sign-in screen is shown' : 'nothing came up' };
  if (shown && shown.matches('aside.sidebar')) {
    p.button('Çıkış yap').click();
    const signIn = await p.until(() => document.querySelector('input[type=password]'));
    const stored = await window.__ULMORA__.invoke('secure_get', { key: window.__SIGNIN_KEY__ });
    results.signing_out_clears_the_credential_store =
      signIn && stored === null ? { ok: true } : { ok: false, detail: 'secure_get gave ' + JSON.stringify(stored) };
  }
  p.report(results);
})();
