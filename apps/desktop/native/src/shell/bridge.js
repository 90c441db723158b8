// The page's way into the host, placed into the main frame before any of the
// page's own scripts run. The host puts this start's invoke key in place of
// the placeholder; calls without it are dropped by the host, and the key
// stays inside this closure.
(function () {
  'use strict';
  if (window.__ULMORA__) return;

  var key = '__ULMORA_INVOKE_KEY__';
  var post = window.webkit ? webkitPost() : webviewPost();
  var channels = new Map();
  var nextChannel = 1;
  // Channel ids carry a mark of this load: a stream the host still feeds
  // after a reload (an update download) names a channel the new page never
  // opened, instead of that page's first one.
  var load = loadMark();

  function loadMark() {
    var words = new Uint32Array(4);
    window.crypto.getRandomValues(words);
    var mark = '';
    for (var i = 0; i < words.length; i++) mark += ('0000000' + words[i].toString(16)).slice(-8);
    return mark;
  }

  // WebKit answers each message through a reply of its own, which settles the
  // promise postMessage gives.
  function webkitPost() {
    var handler = window.webkit.messageHandlers.ulmora;
    return handler.postMessage.bind(handler);
  }

  // WebView2's messages carry no reply: each call goes out with a number, and
  // the host's answer comes back as a message with the same number in front.
  // It settles the call's promise the way WebKit's reply does, as the message
  // of a rejection.
  function webviewPost() {
    var webview = window.chrome.webview;
    var waiting = new Map();
    var nextCall = 1;
    webview.addEventListener('message', function (event) {
      var data = event.data;
      if (typeof data !== 'string') return;
      var space = data.indexOf(' ');
      var number = Number(data.slice(0, space));
      var settle = waiting.get(number);
      if (space < 1 || !settle) return;
      waiting.delete(number);
      settle({ message: data.slice(space + 1) });
    });
    return function (message) {
      return new Promise(function (_resolve, reject) {
        var number = nextCall++;
        waiting.set(number, reject);
        webview.postMessage(number + ' ' + message);
      });
    };
  }

  function textOf(error) {
    if (typeof error === 'string') return error;
    if (error && typeof error.message === 'string') return error.message;
    return String(error);
  }

  // The host answers every call with one text, {"ok":value} or {"err":text},
  // which arrives as the message of the reply's error; null for anything
  // else.
  function answerOf(error) {
    if (!error || typeof error.message !== 'string') return null;
    var answer;
    try {
      answer = JSON.parse(error.message);
    } catch (notAnAnswer) {
      return null;
    }
    if (answer === null || typeof answer !== 'object') return null;
    if (Object.prototype.hasOwnProperty.call(answer, 'ok')) return { ok: true, value: answer.ok };
    if (Object.prototype.hasOwnProperty.call(answer, 'err')) return { ok: false, value: answer.err };
    return null;
  }

  // Resolves with the command's JSON answer; rejects with its plain text,
  // never an Error object, as the page's callers expect.
  function invoke(command, args) {
    var name = String(command);
    var message;
    try {
      message = JSON.stringify([key, name, args === undefined ? {} : args]);
    } catch (error) {
      return Promise.reject(textOf(error));
    }
    return post(message).then(
      function () {
        // WebKit settles a message the host let go of without an answer.
        throw 'the host gave no answer to ' + name;
      },
      function (error) {
        var answer = answerOf(error);
        if (!answer) throw textOf(error);
        if (answer.ok) return answer.value;
        throw answer.value;
      },
    );
  }

  // A stream from the host: messages are numbered and handed to onMessage in
  // index order, whatever order they arrive in.
  function channel(onMessage) {
    var id = load + '.' + nextChannel++;
    channels.set(id, { next: 0, held: new Map(), onMessage: onMessage });
    return '__CHANNEL__:' + id;
  }

  function deliver(id, index, message) {
    var stream = channels.get(id);
    if (!stream || index < stream.next) return;
    stream.held.set(index, message);
    while (stream.held.has(stream.next)) {
      var next = stream.held.get(stream.next);
      stream.held.delete(stream.next);
      stream.next += 1;
      try {
        stream.onMessage(next);
      } catch (error) {
        console.error(error);
      }
    }
  }

  var bridge = {
    desktop: true,
    windowLabel: 'main',
    webviewLabel: 'main',
    invoke: invoke,
    channel: channel,
  };
  Object.defineProperty(bridge, '__deliver', { value: deliver });
  Object.defineProperty(window, '__ULMORA__', { value: Object.freeze(bridge), enumerable: true });
})();
