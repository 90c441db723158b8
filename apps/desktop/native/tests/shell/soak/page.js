// Run in the real window (test builds only) by the bridge soak: a page that
// keeps calling native commands, as a shop's program polling its printer and
// printing labels all day does, and checks every answer. Each round sends one
// call of every kind at once: sync answers, sync refusals, async answers and
// async refusals. Prints "ULMORA-SOAK-PROGRESS <calls>" every 1,000 calls and
// "ULMORA-SOAK-DONE <json>" at the end.
//
// First, while a workbook of `saveBytes` bytes is being saved, the page keeps
// asking the host for computer_name: the host's event loop must go on
// answering those while the save is read and written, so some of them come
// back before the save does (judged by order, never by a time).
//
// Set before it runs: window.__SOAK__ = {calls, printer, closed, saveBytes}
// (two loopback hosts: one with a raw printer listening on 9100, one with
// nothing there).
(async () => {
  if (window.top !== window) return;
  const { calls, printer, closed, saveBytes } = window.__SOAK__;
  const bridge = window.__ULMORA__;
  const live = { kind: 'network', host: printer };
  const dead = { kind: 'network', host: closed };
  const notConnected = 'Yazıcı bağlı değil ya da kapalı. Kablosunu ve gücünü kontrol edin.';
  const missing = (command, key) =>
    'invalid args `' + key + '` for command `' + command + '`: command ' + command + ' missing required key ' + key;

  // [kind, command, args, expected outcome]: {value} to resolve with, or
  // {text} / {prefix} to reject with.
  const round = [
    ['sync answer', 'computer_name', {}, { type: 'string' }],
    ['sync answer', 'computer_name', { x: 1 }, { type: 'string' }],
    ['sync refusal', 'secure_get', {}, { text: missing('secure_get', 'key') }],
    ['refusal', 'save_download', {}, { text: missing('save_download', 'name') }],
    ['sync refusal', 'nope', {}, { text: 'Command nope not found' }],
    ['async answer', 'print_raw', { target: live, data: '^XA^FDsoak^FS^XZ' }, { value: null }],
    ['async answer', 'printer_status', { target: dead }, { value: notConnected }],
    ['async refusal', 'print_raw', { target: dead, data: 'x' }, { prefix: 'Yazıcıya bağlanılamadı (' + closed + '): ' }],
  ];

  const tally = {};
  const wrong = [];
  let done = 0;
  const judge = (kind, command, expected, ok, value) => {
    let good;
    if (expected.type) good = ok && typeof value === expected.type;
    else if ('value' in expected) good = ok && value === expected.value;
    else if (expected.text) good = !ok && value === expected.text;
    else good = !ok && typeof value === 'string' && value.startsWith(expected.prefix);
    const key = kind + ' ' + command;
    tally[key] = (tally[key] || 0) + 1;
    if (!good && wrong.length < 20) wrong.push({ command, ok, value: typeof value === 'string' ? value : String(value) });
    if (!good) tally.wrong = (tally.wrong || 0) + 1;
  };

  const responsive = { bytes: saveBytes, pingsBeforeSave: 0, pingsAfterSave: 0, saved: null };
  if (saveBytes > 0) {
    const data = new Array(saveBytes);
    for (let i = 0; i < saveBytes; i++) data[i] = (i * 7) & 255;
    let saving = true;
    const save = bridge.invoke('save_download', { name: 'soak.xlsx', data }).then(
      (path) => ({ ok: true, path }),
      (error) => ({ ok: false, error }),
    );
    save.then(() => (saving = false));
    // Asked one after another from the moment the save is sent until well
    // after its answer; each answer is counted on the side of the save it
    // came on.
    let after = 0;
    while (saving || after < 20) {
      await bridge.invoke('computer_name', {});
      if (saving) responsive.pingsBeforeSave += 1;
      else after += 1;
    }
    responsive.pingsAfterSave = after;
    responsive.saved = await save;
  }

  const started = performance.now();
  while (done < calls) {
    const batch = round.slice(0, Math.min(round.length, calls - done));
    await Promise.all(
      batch.map(([kind, command, args, expected]) =>
        bridge.invoke(command, args).then(
          (value) => judge(kind, command, expected, true, value),
          (error) => judge(kind, command, expected, false, error),
        ),
      ),
    );
    const before = done;
    done += batch.length;
    if (Math.floor(done / 1000) !== Math.floor(before / 1000)) console.log('ULMORA-SOAK-PROGRESS ' + done);
  }
  const seconds = (performance.now() - started) / 1000;
  console.log('ULMORA-SOAK-DONE ' + JSON.stringify({ calls: done, seconds, tally, wrong, responsive }));
})();
