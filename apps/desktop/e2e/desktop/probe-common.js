// Shared by the page probes of the desktop sign-in test: run inside the real
// window (test builds only), they act on the interface as a clerk would and
// print one line "ULMORA-SIGNIN {results}" on the page's console.
window.__signinProbe = {
  until: (find) => window.__patience.until(find),
  // React reads typed text from the input event, with the value set the way
  // the browser itself would.
  type(input, text) {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, text);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  },
  // A choice in a select, made as the browser makes a person's.
  choose(select, value) {
    Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(select, value);
    select.dispatchEvent(new Event('change', { bubbles: true }));
  },
  button(text) {
    return [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === text && !b.disabled) || null;
  },
  storedKeys() {
    return Object.keys(localStorage).filter((key) => key.startsWith('sb-'));
  },
  report(results) {
    console.log('ULMORA-SIGNIN ' + JSON.stringify(results));
  },
};
