#pragma once

namespace wendmoor::shell {

// Injected at document start into app://main pages only. The interface calls
// window.__WENDMOOR_HOST__.invoke(name, args, documentText?) (documentText a
// string or an array of its parts) and gets a promise
// of the JSON result, rejected with the host's error string. A document
// already serialised goes after the message's line as it is, so a large one
// is neither escaped here nor unescaped by the host; a long one goes ahead in
// parts ("+ID" and a line feed, then the part), each posted in a task of its
// own, and the message names them with "parts": ID.
inline constexpr const char* kBridgeScript = R"JS(
(() => {
  if (window.__WENDMOOR_HOST__) return;
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.wendmoor;
  if (!handler) return;
  const PART = 1048576;
  let lastParts = 0;
  const errorText = (error) => { throw (typeof error === 'string' ? error : (error && error.message) || String(error)); };
  const send = (message) => handler.postMessage(message).then((reply) => JSON.parse(reply), errorText);
  const invoke = (name, args, documentText) => {
    const header = { name: String(name), args: args === undefined ? {} : args };
    let message;
    try {
      message = JSON.stringify(header);
    } catch (error) {
      return Promise.reject('invalid args for command `' + String(name) + '`: not serializable');
    }
    // The document as parts: given so, or cut from one long text.
    let parts;
    if (Array.isArray(documentText) && documentText.every((part) => typeof part === 'string')) {
      parts = documentText.length > 0 ? documentText : [''];
    } else if (typeof documentText === 'string') {
      parts = [];
      let at = 0;
      while (documentText.length - at > PART) {
        // A part never ends between the two halves of a surrogate pair.
        let end = at + PART;
        const last = documentText.charCodeAt(end - 1);
        if (last >= 0xd800 && last <= 0xdbff) end -= 1;
        parts.push(documentText.slice(at, end));
        at = end;
      }
      parts.push(documentText.slice(at));
    } else {
      return send(message);
    }
    if (parts.length === 1) return send(message + '\n' + parts[0]);
    const id = String(++lastParts);
    let sent = Promise.resolve();
    for (const part of parts.slice(0, -1)) sent = sent.then(() => handler.postMessage('+' + id + '\n' + part));
    const rest = parts[parts.length - 1];
    return sent.then(() => send(JSON.stringify({ ...header, parts: id }) + '\n' + rest), errorText);
  };
  Object.defineProperty(window, '__WENDMOOR_HOST__', {
    value: Object.freeze({ invoke }),
    writable: false,
    configurable: false,
  });
})();
)JS";

}  // namespace wendmoor::shell
