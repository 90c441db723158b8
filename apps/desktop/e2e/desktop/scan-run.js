// A start still signed in: two barcodes scanned in a row into the sale's
// search box, typed by the X server's keyboard at a scanner's pace (the suite
// types them when this page asks: a key every 8 ms, the second code 120 ms
// after the first one's Enter) while the stand-in answers the stock search
// slowly, the first scan's slower than the second's. Each code adds its own
// product, once, in the order scanned, and the box ends empty.
(async () => {
  if (window.top !== window) return;
  const p = window.__signinProbe;
  const fail = (detail) => ({ ok: false, detail });
  const hooks = 'http://127.0.0.1:8787/__test';
  const scanned = [
    ['8690000100169', 'microSD 64 GB'],
    ['8690000100176', 'Kablosuz Mouse'],
  ];
  const hook = async (method, path, body) => {
    const answer = await fetch(hooks + path, {
      method,
      headers: body ? { 'content-type': 'application/json' } : {},
      body: body ? JSON.stringify(body) : undefined,
    });
    if (!answer.ok) throw new Error(`the stand-in's ${path} answered ${answer.status}`);
  };
  const answered = (part) => () =>
    performance.getEntriesByType('resource').some((entry) => new URL(entry.name).pathname.endsWith(part));
  const lines = () =>
    [...document.querySelectorAll('table.trade-lines > tbody > tr:not(.trade-line-notes)')].map((row) => ({
      name: row.querySelector('td:first-child strong')?.textContent.trim(),
      // A device's line is one piece and has no quantity field.
      qty: Number(row.querySelector('input[aria-label="Adet"]')?.value ?? 1),
    }));
  const run = async () => {
    if (!(await p.until(() => document.querySelector('aside.sidebar')))) return fail('not signed in');
    const branch = await p.until(() => document.querySelector('aside.sidebar select[aria-label="Şube"]'));
    const merkez = branch && [...branch.options].find((option) => option.textContent.trim() === 'Merkez');
    if (!merkez) return fail('no branch Merkez to choose in the sidebar');
    p.choose(branch, merkez.value);
    const deals = await p.until(() => document.querySelector('a[href="/deals"]'));
    if (!deals) return fail('no deals link in the sidebar');
    deals.click();
    const newSale = await p.until(() => p.button('+ Yeni satış'));
    if (!newSale) return fail('no new sale button');
    newSale.click();
    const box = await p.until(() => {
      const found = document.querySelector('input[role="combobox"][aria-label="IMEI, seri no, barkod veya ad"]');
      return found && document.activeElement === found ? found : null;
    });
    if (!box) return fail('the sale’s search box did not take the focus');
    // The drop-down's first lists are in, so the slow answers are the scans'.
    if (!(await p.until(() => answered('/stock')() && answered('/products')())))
      return fail('the sale’s lists were never answered');
    await hook('POST', '/delay-next', { path: '/v1/shops/*/stock', method: 'GET', ms: 380 });
    await hook('POST', '/delay-next', { path: '/v1/shops/*/stock', method: 'GET', ms: 200 });
    console.log('ULMORA-SCAN 1 8 120 ' + scanned.map(([code]) => code).join(' '));
    // Done once the box is empty and the basket holds as many pieces as were scanned.
    const settled = await p.until(
      () => box.value === '' && lines().reduce((sum, line) => sum + line.qty, 0) >= scanned.length,
    );
    const got = lines();
    const want = scanned.map(([, name]) => ({ name, qty: 1 }));
    if (settled && JSON.stringify(got) === JSON.stringify(want)) return { ok: true };
    return fail(`the basket holds ${JSON.stringify(got)}, the box "${box.value}"; wanted ${JSON.stringify(want)}`);
  };
  let result;
  try {
    result = await run();
  } catch (error) {
    result = fail('threw: ' + String(error));
  }
  // The next start finds the stand-in as it was.
  await hook('DELETE', '/hooks').catch(() => undefined);
  p.report({ two_scans_in_a_row_add_each_product_in_order: result });
})();
