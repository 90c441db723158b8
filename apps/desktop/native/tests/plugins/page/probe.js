// Run in the real window (test builds only): the plug-in commands as the
// page calls them, through the program's own bridge and permission check.
// Prints one line "ULMORA-PLUGINS <json>" with a result per check.
(async () => {
  if (window.top !== window) return;
  const bridge = window.__ULMORA__;
  const results = {};
  const check = async (name, fn) => {
    try {
      const detail = await fn();
      results[name] = detail === true ? { ok: true } : { ok: false, detail };
    } catch (error) {
      results[name] = { ok: false, detail: 'threw: ' + (typeof error === 'string' ? error : String(error)) };
    }
  };
  const rejection = async (command, args) => {
    try {
      await bridge.invoke(command, args);
      return command + ' resolved';
    } catch (error) {
      return error;
    }
  };

  await check('app_version', async () => {
    const v = await bridge.invoke('plugin:app|version', {});
    return v === '0.1.2' ? true : 'got ' + JSON.stringify(v);
  });

  await check('zoom_scales_the_page', async () => {
    const before = window.innerWidth;
    // The page learns of a zoom once the window has laid it out again.
    await bridge.invoke('plugin:webview|set_webview_zoom', { label: 'main', value: 1.5 });
    await window.__patience.until(() => window.innerWidth !== before);
    const zoomed = window.innerWidth;
    await bridge.invoke('plugin:webview|set_webview_zoom', { label: 'main', value: 1 });
    await window.__patience.until(() => window.innerWidth !== zoomed);
    const back = window.innerWidth;
    return Math.abs(zoomed * 1.5 - before) <= 2 && back === before
      ? true
      : 'widths ' + [before, zoomed, back].join(', ');
  });

  await check('commands_outside_the_table_are_refused', async () => {
    const texts = [
      await rejection('plugin:window|close', {}),
      await rejection('plugin:process|exit', { code: 0 }),
      await rejection('plugin:opener|open_path', { path: '/etc' }),
    ];
    const expected = [
      'Command plugin:window|close not allowed by ACL',
      'Command plugin:process|exit not allowed by ACL',
      'Command plugin:opener|open_path not allowed by ACL',
    ];
    return JSON.stringify(texts) === JSON.stringify(expected) ? true : 'got ' + JSON.stringify(texts);
  });

  await check('open_url_within_the_scope', async () => {
    const opened = await bridge.invoke('plugin:opener|open_url', { url: window.__PROBE_URL__ });
    const refused = await rejection('plugin:opener|open_url', { url: 'http://ulmora.app/indir/' });
    return opened === null && refused === 'Not allowed to open url http://ulmora.app/indir/'
      ? true
      : 'got ' + JSON.stringify([opened, refused]);
  });

  await check('reveal_item_in_dir', async () => {
    const answer = await bridge.invoke('plugin:opener|reveal_item_in_dir', { paths: [window.__PROBE_FILE__] });
    return answer === null ? true : 'got ' + JSON.stringify(answer);
  });

  console.log('ULMORA-PLUGINS ' + JSON.stringify(results));
})();
