#pragma once

namespace wendmoor::shell {

// Injected at document start into app://main pages only. The interface calls
// window.__WENDMOOR_HOST__.invoke(name, args, documentText?) and gets a promise
// of the JSON result, rejected with the host's error string. A document
// already serialised goes after the message's line as it is, so a large one
// is neither escaped here nor unescaped by the host.
inline constexpr const char* kBridgeScript = R"JS(
(() => {
  if (window.__WENDMOOR_HOST__) return;
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.wendmoor;
  if (!handler) return;
  const invoke = (name, args, documentText) => {
    let message;
    try {
      message = JSON.stringify({ name: String(name), args: args === undefined ? {} : args });
    } catch (error) {
      return Promise.reject('invalid args for command `' + String(name) + '`: not serializable');
    }
    if (typeof documentText === 'string') message += '\n' + documentText;
    return handler.postMessage(message).then(
      (reply) => JSON.parse(reply),
      (error) => { throw (typeof error === 'string' ? error : (error && error.message) || String(error)); },
    );
  };
  Object.defineProperty(window, '__WENDMOOR_HOST__', {
    value: Object.freeze({ invoke }),
    writable: false,
    configurable: false,
  });
})();
)JS";

}  // namespace wendmoor::shell
