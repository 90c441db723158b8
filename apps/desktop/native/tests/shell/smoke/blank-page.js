// Run in the real window by the desktop smoke suite with --test-blank-page
// (test builds only): the start-up benchmark's floor must be the program's
// own origin, bridge and policy with a page that loads and runs nothing.
(async () => {
  if (window.top !== window) return;
  const results = {};
  const check = async (name, fn) => {
    try {
      const detail = await fn();
      results[name] = detail === true ? { ok: true } : { ok: false, detail };
    } catch (error) {
      results[name] = { ok: false, detail: 'threw: ' + (error && error.message ? error.message : String(error)) };
    }
  };

  await check('blank_page_is_served_the_same_way', async () => {
    if (location.href !== 'ulmora://localhost/index.html') return 'opened ' + location.href;
    if (!window.__ULMORA__ || window.__ULMORA__.desktop !== true) return 'no bridge';
    if (document.body.textContent.trim() !== 'Ulmora') return 'body: ' + document.body.textContent.trim().slice(0, 80);
    const loads = document.querySelectorAll('script, link, style, img');
    if (loads.length > 0) return loads.length + ' elements that load or run something';
    const response = await fetch('/index.html');
    const policy = response.headers.get('content-security-policy') || '';
    if (!/script-src 'self' 'sha256-[A-Za-z0-9+/]{43}='/.test(policy)) return 'policy: ' + policy;
    return response.headers.get('access-control-allow-origin') === 'ulmora://localhost' ? true : 'no allow-origin header';
  });

  console.log('ULMORA-SMOKE ' + JSON.stringify(results));
})();
