// Run in the real window by the desktop smoke suite (test builds only): each
// check ends as one member of the result printed on the console.
(async () => {
  if (window.top !== window) return;
  // Read before anything is awaited, at the end of the page's parsing: the
  // page's modules have not run yet, so this is the page as it is first drawn.
  const atStart = {
    loading: document.querySelector('#root .ui-spinner') !== null,
    theme: document.documentElement.getAttribute('data-theme'),
  };
  const bridge = window.__ULMORA__;
  const results = {};
  const check = async (name, fn) => {
    try {
      const detail = await fn();
      results[name] = detail === true ? { ok: true } : { ok: false, detail };
    } catch (error) {
      results[name] = { ok: false, detail: 'threw: ' + (error && error.message ? error.message : String(error)) };
    }
  };
  const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const waitUntil = (ready) => window.__patience.until(ready);
  // Whether a spinner shows, and whether its turn has begun.
  const spinnerState = (spinner) => {
    const turn = spinner.getAnimations().find((animation) => animation.animationName === 'ui-spin');
    return {
      opacity: getComputedStyle(spinner).opacity,
      turning: turn ? turn.effect.getComputedTiming().progress !== null : null,
    };
  };

  await check('loading_view_is_drawn_in_the_theme', async () => {
    // The stylesheet linked from the head holds the first paint back until it
    // has loaded, so it must carry the palettes that the scheme above selects.
    const link = document.querySelector('head > link[rel="stylesheet"]');
    if (!(await waitUntil(() => !link || link.sheet))) return 'the linked stylesheet did not load';
    const grounds = link
      ? [...link.sheet.cssRules]
          .filter((rule) => /data-theme/.test(rule.selectorText || '') && rule.style.getPropertyValue('--ground'))
          .map((rule) => rule.selectorText)
      : [];
    const drawn = atStart.loading && ['light', 'dark'].includes(atStart.theme) && grounds.length === 2;
    return drawn ? true : 'at the end of the page: ' + JSON.stringify({ ...atStart, grounds });
  });

  await check('loading_spinner_waits_before_it_turns', async () => {
    // A short wait shows the text alone: the window draws no spinner frames
    // while the program starts. A longer one shows the spinner turning. (The
    // check above waited for the stylesheet.)
    const spinner = document.createElement('span');
    spinner.className = 'ui-spinner';
    document.body.appendChild(spinner);
    let state = spinnerState(spinner);
    if (state.opacity !== '0' || state.turning !== false) {
      spinner.remove();
      return 'a spinner just shown: ' + JSON.stringify(state);
    }
    const shown = await waitUntil(() => {
      state = spinnerState(spinner);
      return state.opacity === '1' && state.turning;
    });
    spinner.remove();
    return shown ? true : 'a spinner kept on the page: ' + JSON.stringify(state);
  });

  await check('bridge_marks_desktop_shell', () =>
    bridge && bridge.desktop === true && Object.isFrozen(bridge) ? true : 'no frozen __ULMORA__ with desktop true');

  await check('computer_name_reaches_the_page', async () => {
    const name = await bridge.invoke('computer_name', {});
    return name === window.__SMOKE_EXPECTED_NAME__ ? true : 'got ' + JSON.stringify(name);
  });

  await check('rejections_are_plain_text', async () => {
    const texts = [];
    for (const command of ['nope', 'Computer_name']) {
      try {
        await bridge.invoke(command, {});
        return command + ' resolved';
      } catch (error) {
        if (typeof error !== 'string') return command + ' rejected with ' + typeof error;
        texts.push(error);
      }
    }
    const expected = ['Command nope not found', 'Command Computer_name not found'];
    return JSON.stringify(texts) === JSON.stringify(expected) ? true : 'got ' + JSON.stringify(texts);
  });

  await check('page_is_served_under_its_policy', async () => {
    // What the root holds changes hands while the page starts (the loading
    // view, then the interface): read it once it holds something.
    const root = document.getElementById('root');
    if (!(await waitUntil(() => root && root.childElementCount > 0))) return 'the interface did not mount';
    const response = await fetch('/repairs/new');
    const policy = response.headers.get('content-security-policy') || '';
    if (!/script-src 'self' 'sha256-[A-Za-z0-9+/]{43}='/.test(policy)) return 'policy: ' + policy;
    if (response.headers.get('access-control-allow-origin') !== 'ulmora://localhost') return 'no allow-origin header';
    try {
      // eslint-disable-next-line no-eval
      eval('1');
      return 'eval ran';
    } catch (error) {
      // refused by the policy, as it must be
    }
    const inline = document.createElement('script');
    inline.textContent = 'window.__inlineRan = true;';
    document.head.appendChild(inline);
    await wait(50);
    return window.__inlineRan ? 'an inline script ran' : true;
  });

  await check('window_opens_at_configured_size', () =>
    window.innerWidth === 1280 && window.innerHeight === 800
      ? true
      : 'inner size ' + window.innerWidth + 'x' + window.innerHeight);

  await check('view_never_leaves_its_origin', async () => {
    // The program starts once the page has loaded and then shows its sign-in
    // screen at "/", replacing the address: wait for it before watching it.
    const signIn = () => [...document.querySelectorAll('button')].some((b) => b.textContent.trim() === 'Giriş yap');
    if (!(await waitUntil(signIn))) return 'the sign-in screen did not show';
    const start = location.href;
    location.href = 'http://127.0.0.1:59999/leave';
    await wait(300);
    if (location.href !== start) return 'navigated to ' + location.href;
    const opened = window.open('http://127.0.0.1:59999/popup');
    if (opened) return 'window.open gave a window';
    const link = document.createElement('a');
    link.href = 'http://127.0.0.1:59999/link';
    link.target = '_blank';
    document.body.appendChild(link);
    link.click();
    link.remove();
    // Without a user's gesture the popup above is blocked outright; a plain
    // link that leaves is handed to the opener instead of being followed.
    const away = document.createElement('a');
    away.href = 'http://127.0.0.1:59999/away';
    document.body.appendChild(away);
    away.click();
    away.remove();
    const file = document.createElement('a');
    file.href = 'file:///etc/hostname';
    document.body.appendChild(file);
    file.click();
    file.remove();
    await wait(300);
    return location.href === start ? true : 'navigated to ' + location.href;
  });

  await check('styles_added_at_run_time_apply', async () => {
    // The program writes styles into the page as it runs (the theme's own
    // element, the print templates), which the page's policy must allow.
    const theme = document.getElementById('ulmora-theme');
    if (!theme || !theme.sheet) return "the program's theme element is missing or refused";
    const style = document.createElement('style');
    style.textContent = '#smoke-styled { width: 37px; }';
    document.head.appendChild(style);
    const box = document.createElement('div');
    box.id = 'smoke-styled';
    box.setAttribute('style', 'height: 23px');
    document.body.appendChild(box);
    const size = box.offsetWidth + 'x' + box.offsetHeight;
    box.remove();
    style.remove();
    return size === '37x23' ? true : 'a run-time style element and attribute gave ' + size;
  });

  await check('print_frame_keeps_its_document_apart', async () => {
    // Labels and receipts print from a frame of their own, made here as the
    // print routine makes it: the window lets its document load, its inline
    // styles apply under the page's policy and its own, it runs no script,
    // and its own policy refuses even what the page's would allow (the
    // page's own stylesheet).
    const sheet = document.querySelector('head > link[rel="stylesheet"]');
    if (!sheet) return 'the page links no stylesheet';
    const frame = document.createElement('iframe');
    frame.setAttribute('sandbox', 'allow-same-origin allow-modals');
    Object.assign(frame.style, { position: 'fixed', right: '0', bottom: '0', width: '0', height: '0', border: '0' });
    let loaded = false;
    frame.addEventListener('load', () => (loaded = true), { once: true });
    frame.srcdoc =
      '<!DOCTYPE html><meta http-equiv="Content-Security-Policy" content="default-src \'none\'; style-src \'unsafe-inline\'">' +
      '<!DOCTYPE html><html><head><style>.label { width: 37px; }</style><link rel="stylesheet" href="' +
      sheet.href +
      '"></head><body><div class="label" style="height: 23px">Etiket</div>' +
      '<script>parent.__printFrameRan = true;</script></body></html>';
    document.body.appendChild(frame);
    try {
      if (!(await waitUntil(() => loaded))) return 'the print frame did not load';
      const printed = frame.contentDocument;
      const label = printed && printed.querySelector('.label');
      const found = {
        url: printed && printed.URL,
        size: label ? label.offsetWidth + 'x' + label.offsetHeight : null,
        ran: window.__printFrameRan === true,
        sheet: printed ? printed.querySelector('link').sheet !== null : null,
        print: typeof frame.contentWindow.print,
      };
      const apart =
        found.url === 'about:srcdoc' && found.size === '37x23' && !found.ran && !found.sheet && found.print === 'function';
      return apart ? true : JSON.stringify(found);
    } finally {
      frame.remove();
    }
  });

  await check('frame_to_own_origin_in_capitals_is_refused_in_place', async () => {
    // A frame sent to the program's origin written in capitals stays where it
    // is; were the view sent home instead, this document and the clerk's
    // unsaved work would go with it: the page is told it is about to be left.
    const sheet = document.querySelector('head > link[rel="stylesheet"]');
    if (!sheet) return 'the page links no stylesheet';
    let leaving = false;
    const left = () => (leaving = true);
    window.addEventListener('beforeunload', left);
    const sent = document.createElement('iframe');
    document.body.appendChild(sent);
    sent.src = 'ULMORA://LOCALHOST/repairs/new?from=frame';
    // A frame sent after it to a file of the program's, as the program writes
    // it, is answered by the same handler after the first: once it has loaded,
    // the first has had its answer, and a move of the view that it caused has begun.
    const after = document.createElement('iframe');
    let loaded = false;
    after.addEventListener('load', () => (loaded = true), { once: true });
    after.src = sheet.href;
    document.body.appendChild(after);
    try {
      if (!(await waitUntil(() => loaded))) return 'the frame sent after it did not load';
      if (leaving) return 'the view was sent away from the page';
      let where;
      try {
        where = sent.contentWindow.location.href;
      } catch (error) {
        where = 'a document of another origin';
      }
      return where === 'about:blank' ? true : 'the frame went to ' + where;
    } finally {
      window.removeEventListener('beforeunload', left);
      sent.remove();
      after.remove();
    }
  });

  await check('local_storage_written', () => {
    localStorage.setItem('ulmora.smoke', window.__SMOKE_TOKEN__);
    return localStorage.getItem('ulmora.smoke') === window.__SMOKE_TOKEN__ ? true : 'not stored';
  });

  console.log('ULMORA-SMOKE ' + JSON.stringify(results));
})();
