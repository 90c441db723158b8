// Put before every page script that a suite runs in the real window
// (run_probe in scripts/lib/desktop-suite.sh, which first sets
// window.__ULMORA_PATIENCE_MS__ from the suite's own patience): how long a
// page check waits for what it does not control, such as the program's start,
// a frame's load or the window's answer to a zoom. A wait ends the moment its
// event comes; the bound only tells a hung page from a slow one.
window.__patience = Object.freeze({
  ms: window.__ULMORA_PATIENCE_MS__ || 300000,
  // Looks every 50 ms until ready() gives something truthy, and gives it;
  // null once the patience has passed without it.
  async until(ready) {
    const end = Date.now() + this.ms;
    for (;;) {
      const found = ready();
      if (found) return found;
      if (Date.now() > end) return null;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  },
});
