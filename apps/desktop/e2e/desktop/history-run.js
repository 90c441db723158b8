// A start still signed in: the mouse's back and forward buttons, pressed
// over the window by the X server (the suite presses them when this page
// asks), move one step through the program's history as its arrows do,
// in the same document: a mark left on the window survives them.
(async () => {
  if (window.top !== window) return;
  const p = window.__signinProbe;
  const results = {};
  const fail = (detail) => ({ ok: false, detail });
  let presses = 0;
  // The suite presses the button over the middle of the window, which may
  // lie on a product's row: a press taken for the main button follows it.
  const press = (button) => console.log('ULMORA-PRESS ' + button + ' ' + ++presses);
  const link = (href) => document.querySelector(`a[href="${href}"]`);
  // The router has taken the move: the address, and the list marks its row.
  const at = (path) => () =>
    location.pathname === path &&
    document.querySelector('article.trade-detail') &&
    document.querySelector(`a[href="${path}"][aria-current="page"]`);
  const run = async () => {
    if (!(await p.until(() => document.querySelector('aside.sidebar')))) return fail('not signed in');
    const stock = await p.until(() => link('/stock'));
    if (!stock) return fail('no stock link in the sidebar');
    stock.click();
    const tab = await p.until(() => link('/stock/products'));
    if (!tab) return fail('no products tab');
    tab.click();
    const rows = await p.until(() => {
      const found = [...document.querySelectorAll('a[href^="/stock/products/"]')];
      return found.length >= 2 ? found : null;
    });
    if (!rows) return fail('fewer than two products listed');
    const [first, second] = rows.map((row) => row.getAttribute('href'));
    rows[0].click();
    if (!(await p.until(at(first)))) return fail('the first product did not show');
    const again = await p.until(() => link(second));
    if (!again) return fail('the second product is not listed beside the first');
    again.click();
    if (!(await p.until(at(second)))) return fail('the second product did not show');
    window.__historyMark = 'kept';
    const moves = [];
    for (const [button, want] of [
      [8, first],
      [9, second],
    ]) {
      press(button);
      const moved = await p.until(at(want));
      moves.push(location.pathname);
      if (!moved) return fail(`after button ${button} the window shows ${location.pathname}, not ${want}`);
      if (window.__historyMark !== 'kept') return fail('the page was loaded again');
    }
    return window.__historyMark === 'kept' ? { ok: true } : fail('the page was loaded again: ' + moves.join(' '));
  };
  // Loaded again, this script runs anew: it says so rather than start over.
  if (sessionStorage.getItem('ulmora.history-probe')) {
    p.report({ mouse_back_and_forward_move_one_step_in_the_page: fail('the page was loaded again') });
    return;
  }
  sessionStorage.setItem('ulmora.history-probe', '1');
  try {
    results.mouse_back_and_forward_move_one_step_in_the_page = await run();
  } catch (error) {
    results.mouse_back_and_forward_move_one_step_in_the_page = fail('threw: ' + String(error));
  }
  p.report(results);
})();
