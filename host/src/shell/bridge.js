// The page half of the command bridge, injected at document start into
// app://main pages only. The interface calls
// window.__WENDMOOR_HOST__.invoke(name, args, documentText?) (documentText a
// string or an array of its parts, each a string or an array of its pieces)
// and gets a promise of the JSON result.
// A failure rejects with { code, message }: the host's stable code (or null)
// and its exact text; the object reads as the text when printed.
//
// A document already serialised goes after the message's line as it is, so a
// large one is neither escaped here nor unescaped by the host. A long one goes
// ahead in parts, each posted in a task of its own: "+" ID " " INDEX, a line
// feed, then the part; the message names them with "parts": { id, count } and
// carries the last piece. IDs are unique per page load and per save, so the
// host never joins a part an earlier page left behind to a new save.
//
// A long answer comes back the same way: the reply is "+" ID " " COUNT,
// which no JSON text can be, and the script asks for each part with
// "-" ID " " INDEX, in order, before it reads the joined text.
(() => {
  if (window.__WENDMOOR_HOST__) return;
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.wendmoor;
  if (!handler) return;
  const PART = 1048576;

  const pageLoad = (() => {
    const bytes = new Uint8Array(8);
    if (window.crypto && window.crypto.getRandomValues) window.crypto.getRandomValues(bytes);
    else for (let i = 0; i < bytes.length; i += 1) bytes[i] = Math.floor(Math.random() * 256);
    return Array.from(bytes, (byte) => byte.toString(16).padStart(2, '0')).join('');
  })();
  let saves = 0;

  const failure = (code, message) => Object.freeze({ code, message, toString: () => message });

  // The host's error reply is {"code", "message"} as JSON; anything else
  // (the engine's own failures) is a message without a code.
  const hostFailure = (error) => {
    const text = typeof error === 'string' ? error : (error && error.message) || String(error);
    try {
      const reply = JSON.parse(text);
      if (reply && typeof reply.message === 'string') {
        return failure(typeof reply.code === 'string' ? reply.code : null, reply.message);
      }
    } catch (_) {
      // not one of ours
    }
    return failure(null, text);
  };
  const post = (message) =>
    handler.postMessage(message).catch((error) => {
      throw hostFailure(error);
    });
  // Each part is asked for when the one before has arrived: replies queued
  // together would be taken in one go, and the page could not paint (the
  // week drawn while the document comes) until the last had been read.
  const answerInParts = (notice) => {
    const [id, count] = notice.slice(1).split(' ');
    const parts = [];
    const next = () =>
      parts.length === Number(count)
        ? parts.join('')
        : post('-' + id + ' ' + parts.length).then((part) => {
            parts.push(part);
            return next();
          });
    return next();
  };
  const send = (message) =>
    post(message).then((reply) =>
      typeof reply === 'string' && reply.startsWith('+') ? answerInParts(reply).then(JSON.parse) : JSON.parse(reply),
    );

  const cut = (text) => {
    const parts = [];
    let at = 0;
    while (text.length - at > PART) {
      // A part never ends between the two halves of a surrogate pair.
      let end = at + PART;
      const last = text.charCodeAt(end - 1);
      if (last >= 0xd800 && last <= 0xdbff) end -= 1;
      parts.push(text.slice(at, end));
      at = end;
    }
    parts.push(text.slice(at));
    return parts;
  };

  const invoke = (name, args, documentText) => {
    const header = { name: String(name), args: args === undefined ? {} : args };
    let message;
    try {
      message = JSON.stringify(header);
    } catch (error) {
      return Promise.reject(failure(null, 'invalid args for command `' + String(name) + '`: not serializable'));
    }
    // The document as parts: given so, or cut from one long text. A part
    // given as pieces is joined with its header in one go as it is posted.
    const isText = (part) =>
      typeof part === 'string' || (Array.isArray(part) && part.every((piece) => typeof piece === 'string'));
    const withText = (head, part) => (typeof part === 'string' ? head + part : [head].concat(part).join(''));
    let parts;
    if (Array.isArray(documentText) && documentText.every(isText)) {
      parts = documentText.length > 0 ? documentText : [''];
    } else if (typeof documentText === 'string') {
      parts = cut(documentText);
    } else {
      return send(message);
    }
    if (parts.length === 1) return send(withText(message + '\n', parts[0]));
    saves += 1;
    const id = pageLoad + '-' + saves;
    const ahead = parts.slice(0, -1);
    let sent = Promise.resolve();
    ahead.forEach((part, index) => {
      sent = sent.then(() => post(withText('+' + id + ' ' + index + '\n', part)));
    });
    const last = parts[parts.length - 1];
    return sent.then(() => send(withText(JSON.stringify({ ...header, parts: { id, count: ahead.length } }) + '\n', last)));
  };

  Object.defineProperty(window, '__WENDMOOR_HOST__', {
    value: Object.freeze({ invoke }),
    writable: false,
    configurable: false,
  });
})();
