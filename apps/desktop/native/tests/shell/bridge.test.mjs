// The page side of the bridge (src/shell/bridge.js), run in a bare script
// context with a stand-in for WebKit's message handler.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { webcrypto } from 'node:crypto';
import vm from 'node:vm';

const source = readFileSync(new URL('../../src/shell/bridge.js', import.meta.url), 'utf8').replace(
  '__ULMORA_INVOKE_KEY__',
  'test-key',
);

// A page with the bridge placed in it; `answer(message)` plays the host and
// returns what postMessage's promise settles with.
function page(answer) {
  const sent = [];
  const logged = [];
  const window = {
    crypto: webcrypto,
    webkit: {
      messageHandlers: {
        ulmora: {
          postMessage(message) {
            sent.push(message);
            return answer(message);
          },
        },
      },
    },
  };
  const context = vm.createContext({ window, console: { error: (e) => logged.push(e) } });
  vm.runInContext(source, context);
  return { bridge: window.__ULMORA__, window, sent, logged, run: (code) => vm.runInContext(code, context) };
}

// The host answers through the reply's error channel: WebKit rejects the
// post with an Error whose message is the envelope's text.
const hostReply = (envelope) => () => Promise.reject(new Error(JSON.stringify(envelope)));

test('invoke sends key, command and arguments and resolves with the answer', async () => {
  const p = page(hostReply({ ok: { status: 200, body: 'ş' } }));
  // The answer comes from the page's own realm: compare its JSON.
  const answer = await p.bridge.invoke('edevlet_get', { url: 'u', session: null });
  assert.equal(JSON.stringify(answer), '{"status":200,"body":"ş"}');
  assert.deepEqual(JSON.parse(p.sent[0]), ['test-key', 'edevlet_get', { url: 'u', session: null }]);
  await p.bridge.invoke('computer_name');
  assert.deepEqual(JSON.parse(p.sent[1]), ['test-key', 'computer_name', {}]);
});

test('null, false and empty answers resolve as themselves', async () => {
  for (const value of [null, false, 0, '', []]) {
    const p = page(hostReply({ ok: value }));
    assert.equal(JSON.stringify(await p.bridge.invoke('secure_set', { key: 'k', value: 'v' })), JSON.stringify(value));
  }
  // A rejection text that looks like an envelope stays a text.
  const p = page(hostReply({ err: '{"ok":1}' }));
  await assert.rejects(p.bridge.invoke('secure_get', {}), (error) => error === '{"ok":1}');
});

test('rejections are plain texts, never Error objects', async () => {
  const cases = [
    ['a host rejection', hostReply({ err: 'Yazıcı çevrimdışı.' }), 'Yazıcı çevrimdışı.'],
    ['a failed post', () => Promise.reject(new Error('handler went away')), 'handler went away'],
    ['a failed post with a text', () => Promise.reject('gone'), 'gone'],
    ['an error that is JSON but no answer', () => Promise.reject(new Error('{"x":1}')), '{"x":1}'],
    ['an error that is a JSON text', () => Promise.reject(new Error('"ok"')), '"ok"'],
    ['a message the host let go of', () => Promise.resolve(undefined), 'the host gave no answer to print_raw'],
    ['a value WebKit made up', () => Promise.resolve('{"ok":1}'), 'the host gave no answer to print_raw'],
  ];
  for (const [name, answer, text] of cases) {
    const p = page(answer);
    await assert.rejects(p.bridge.invoke('print_raw', {}), (error) => {
      assert.equal(typeof error, 'string', name);
      assert.equal(error, text, name);
      return true;
    });
  }
});

test('arguments that cannot be sent reject without reaching the host', async () => {
  const p = page(hostReply({ ok: null }));
  const cyclic = {};
  cyclic.self = cyclic;
  await assert.rejects(p.bridge.invoke('secure_set', cyclic), (error) => typeof error === 'string');
  await assert.rejects(p.bridge.invoke('secure_set', { n: 1n }), (error) => typeof error === 'string');
  assert.equal(p.sent.length, 0);
});

test('channel messages reach the page in index order, once each', () => {
  const p = page(hostReply({ ok: null }));
  const got = [];
  const handle = p.bridge.channel((m) => got.push(m));
  assert.match(handle, /^__CHANNEL__:[0-9a-f]{32}\.\d+$/);
  const id = handle.split(':')[1];
  for (const [index, message] of [[2, 'c'], [0, 'a'], [0, 'a again'], [3, 'd'], [1, 'b']]) {
    p.bridge.__deliver(id, index, message);
  }
  assert.deepEqual(got, ['a', 'b', 'c', 'd']);
  p.bridge.__deliver(id + '0', 0, 'nobody');
  const other = p.bridge.channel(() => {
    throw new Error('listener failed');
  });
  p.bridge.__deliver(other.split(':')[1], 0, 'x');
  p.bridge.__deliver(id, 4, 'e');
  assert.deepEqual(got, ['a', 'b', 'c', 'd', 'e']);
  assert.equal(p.logged.length, 1);
  assert.notEqual(p.bridge.channel(() => {}), handle);
});

test("a reloaded page opens channels that no stream of the page before it names", () => {
  // An update download started before a reload keeps sending on the channel
  // the first load opened; the second load's first channel must not get it.
  const before = page(hostReply({ ok: null }));
  const after = page(hostReply({ ok: null }));
  const old = before.bridge.channel(() => {});
  const got = [];
  const fresh = after.bridge.channel((m) => got.push(m));
  assert.notEqual(fresh, old);
  assert.equal(fresh.split('.')[1], old.split('.')[1]);
  after.bridge.__deliver(old.split(':')[1], 0, { event: 'Progress' });
  assert.deepEqual(got, []);
  after.bridge.__deliver(fresh.split(':')[1], 0, { event: 'Started' });
  assert.deepEqual(got, [{ event: 'Started' }]);
});

test('the bridge marks the shell and cannot be replaced by the page', () => {
  const p = page(hostReply({ ok: null }));
  assert.equal(p.bridge.desktop, true);
  assert.equal(p.bridge.windowLabel, 'main');
  assert.ok(Object.isFrozen(p.bridge));
  p.run('"use strict"; try { window.__ULMORA__ = {}; } catch (e) {}');
  p.run('try { window.__ULMORA__.invoke = null; } catch (e) {}');
  assert.equal(p.window.__ULMORA__, p.bridge);
  assert.equal(typeof p.window.__ULMORA__.invoke, 'function');
  assert.ok(!Object.keys(p.bridge).includes('__deliver'));
  assert.ok(!source.includes('__ULMORA_INVOKE_KEY__'));
  // Placing the script a second time (a frame reload) keeps the first bridge.
  p.run(source);
  assert.equal(p.window.__ULMORA__, p.bridge);
});

// The same bridge in WebView2, whose messages carry no reply: a stand-in for
// window.chrome.webview, with `answer(text)` playing the host's message.
function webviewPage() {
  const sent = [];
  const listeners = [];
  const window = {
    crypto: webcrypto,
    chrome: {
      webview: {
        postMessage(message) {
          sent.push(message);
        },
        addEventListener(type, listener) {
          if (type === 'message') listeners.push(listener);
        },
      },
    },
  };
  const context = vm.createContext({ window, console: { error() {} } });
  vm.runInContext(source, context);
  const answer = (data) => listeners.forEach((listener) => listener({ data }));
  return { bridge: window.__ULMORA__, sent, answer };
}

test('in WebView2 each call goes out numbered and its numbered answer settles it', async () => {
  const p = webviewPage();
  const first = p.bridge.invoke('computer_name');
  const second = p.bridge.invoke('secure_get', { key: 'k' });
  assert.deepEqual(p.sent, [`1 ${JSON.stringify(['test-key', 'computer_name', {}])}`,
    `2 ${JSON.stringify(['test-key', 'secure_get', { key: 'k' }])}`]);
  // Answers come in any order.
  p.answer('2 {"err":"bad chunk count"}');
  p.answer('1 {"ok":"tezgah-1"}');
  assert.equal(await first, 'tezgah-1');
  await assert.rejects(second, (error) => error === 'bad chunk count');
});

test('in WebView2 a message that answers no waiting call is ignored', async () => {
  const p = webviewPage();
  const call = p.bridge.invoke('print_raw', { target: {}, data: '' });
  for (const data of ['7 {"ok":1}', '{"ok":1}', ' 1 {"ok":1}', 'x1 {"ok":1}', { ok: 1 }, null]) p.answer(data);
  p.answer('1 {"ok":null}');
  assert.equal(await call, null);
  // Settled once: a second answer with its number changes nothing.
  p.answer('1 {"err":"late"}');
  const next = p.bridge.invoke('computer_name');
  p.answer('2 {"ok":"b"}');
  assert.equal(await next, 'b');
});
