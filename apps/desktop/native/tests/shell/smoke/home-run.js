// A start of its own: the page goes to its own origin written in capitals,
// and this script, run again in the document that follows, says where the
// view went and whether the program runs there.
(async () => {
  if (window.top !== window) return;
  const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const report = (detail) => {
    const result = detail === true ? { ok: true } : { ok: false, detail };
    console.log('ULMORA-SMOKE ' + JSON.stringify({ own_origin_in_capitals_stays_home: result }));
  };
  const asked = 'ulmora.smoke.home';
  if (sessionStorage.getItem(asked) === null) {
    sessionStorage.setItem(asked, location.href);
    location.href = 'ULMORA://LOCALHOST/repairs/new?from=smoke';
    // Gone with this document, unless the view stays where it is.
    await wait(30000);
    report('the view stayed at ' + location.href);
    return;
  }
  if (!location.href.startsWith('ulmora://localhost/')) return report('the view went to ' + location.href);
  // The program starts and shows its sign-in screen: its scripts run in this document.
  const signIn = () => [...document.querySelectorAll('button')].some((b) => b.textContent.trim() === 'Giriş yap');
  for (let waited = 0; !signIn(); waited += 50) {
    if (waited >= 60000) return report('the sign-in screen did not show at ' + location.href);
    await wait(50);
  }
  report(location.origin === 'ulmora://localhost' ? true : 'the document is of ' + location.origin);
})();
