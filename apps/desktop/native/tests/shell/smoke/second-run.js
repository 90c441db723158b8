// Second start of the program on the same profile: what the first run kept.
(async () => {
  if (window.top !== window) return;
  const stored = localStorage.getItem('ulmora.smoke');
  const results = {
    local_storage_survives_restart:
      stored === window.__SMOKE_TOKEN__ ? { ok: true } : { ok: false, detail: 'found ' + JSON.stringify(stored) },
  };
  console.log('ULMORA-SMOKE ' + JSON.stringify(results));
})();
