// A start of its own: the page leaves for an empty document again and again,
// by `location.href = 'about:blank'` and by `location.replace('about:srcdoc')`
// in turn, and this script, run again in each document that follows, checks
// what the bridge answers there. In the empty document it tries the bridge at
// once, the moment its first script may run: through the page's bridge, were
// there one, and with a message carrying this start's invoke key (put in
// place of the placeholder below by test builds), as a document that had
// learnt the key would send it. Each try prints a line "ULMORA-LEAVE {...}"
// there, since an empty document of no origin keeps nothing: where it was,
// whether it had a bridge, each message it sent and each answer it got (the
// suite reads them beside the host's own log). Back home, the program's own
// page must be answered again at once; after the last try the home page
// prints its result with the number of tries.
(async () => {
  if (window.top !== window) return;
  const tries = 24;
  const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const line = (what) => console.log('ULMORA-LEAVE ' + JSON.stringify({ ...what, at: location.href }));

  if (location.protocol === 'about:') {
    const bridge = window.__ULMORA__;
    line({ bridge: Boolean(bridge) });
    // The host answers only through the rejection's text; a message it drops
    // settles without one.
    const answered = (how) => (error) => line({ answered: how, text: String(error && error.message) });
    const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.ulmora;
    if (handler) {
      line({ posted: 'key' });
      handler
        .postMessage(JSON.stringify(['__ULMORA_INVOKE_KEY__', 'computer_name', {}]))
        .then(() => {}, answered('key'));
    }
    if (bridge) {
      line({ posted: 'bridge' });
      bridge.invoke('computer_name', {}).then(
        (name) => line({ answered: 'bridge', text: String(name) }),
        () => {},
      );
    }
    // Gone with this document, unless the view stays where it is.
    await wait(window.__patience.ms);
    const stayed = { ok: false, detail: 'the view stayed at ' + location.href };
    console.log('ULMORA-SMOKE ' + JSON.stringify({ view_comes_home_from_an_empty_document: stayed }));
    return;
  }

  const asked = 'ulmora.smoke.leave';
  const state = JSON.parse(sessionStorage.getItem(asked) || '{"left":0,"home":0,"unanswered":[]}');
  if (state.left > 0) state.home += 1;
  // The program's own page is answered from its first message on, however
  // soon after coming home.
  let name;
  try {
    name = await window.__ULMORA__.invoke('computer_name', {});
  } catch (error) {
    name = 'refused: ' + String(error);
  }
  if (name !== window.__SMOKE_EXPECTED_NAME__) state.unanswered.push('after ' + state.left + ' tries: ' + name);
  if (state.left < tries) {
    const blank = state.left % 2 === 0;
    state.left += 1;
    sessionStorage.setItem(asked, JSON.stringify(state));
    if (blank) {
      location.href = 'about:blank';
    } else {
      location.replace('about:srcdoc');
    }
    return;
  }
  const result = (ok, detail) => (ok ? { ok: true } : { ok: false, detail });
  console.log(
    'ULMORA-SMOKE ' +
      JSON.stringify({
        tries,
        view_comes_home_from_an_empty_document: result(
          state.home === tries && location.href.startsWith('ulmora://localhost/'),
          'came home ' + state.home + ' times of ' + tries + ', now at ' + location.href,
        ),
        own_page_answered_after_coming_home: result(state.unanswered.length === 0, state.unanswered.join('; ')),
      }),
  );
})();
