// First start: sign in through the sign-in screen; the session must go to
// the credential store, not to the page's local storage.
(async () => {
  if (window.top !== window) return;
  const p = window.__signinProbe;
  const results = {};
  const email = await p.until(() => document.querySelector('input[type=email]'));
  const password = document.querySelector('input[type=password]');
  if (!email || !password) {
    results.signs_in_in_the_window = {
      ok: false,
      detail: 'no sign-in screen: ' + document.body.innerText.slice(0, 300),
    };
    return p.report(results);
  }
  p.type(email, window.__SIGNIN_EMAIL__);
  p.type(password, window.__SIGNIN_PASSWORD__);
  await p.until(() => p.button('Giriş yap'));
  p.button('Giriş yap').click();
  const sidebar = await p.until(() => document.querySelector('aside.sidebar'));
  results.signs_in_in_the_window = sidebar
    ? { ok: true }
    : { ok: false, detail: document.body.innerText.slice(0, 300) };

  const stored = await window.__ULMORA__.invoke('secure_get', { key: window.__SIGNIN_KEY__ });
  let token;
  try {
    token = stored && JSON.parse(stored).access_token;
  } catch (error) {
    token = null;
  }
  results.session_kept_in_the_credential_store = token
    ? { ok: true }
    : { ok: false, detail: 'secure_get gave ' + JSON.stringify(stored) };
  const keys = p.storedKeys();
  results.session_not_in_local_storage =
    keys.length === 0 ? { ok: true } : { ok: false, detail: 'local storage holds ' + keys.join(', ') };
  p.report(results);
})();
