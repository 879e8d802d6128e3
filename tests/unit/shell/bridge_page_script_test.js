// The page bridge's script as each backend installs it, run in node's vm against the engine's
// side of each transport: the page's object works the same over both (invoke resolves and
// rejects with the program's answer, a listener gets its events, the global API only when
// asked), and what each transport must keep out (an iframe on Windows, a second install) stays
// out. Usage: node bridge_page_script_test.js <bridge_page_script_dump>
'use strict';
const assert = require('assert');
const { execFileSync } = require('child_process');
const vm = require('vm');

const dump = process.argv[2];
const script = (...args) => execFileSync(dump, args, { encoding: 'utf8' });

// A document the two script worlds of a WebKitGTK page share: DOM events only.
class FakeDocument {
  constructor() { this.handlers = new Map(); }
  addEventListener(type, fn) { (this.handlers.get(type) || this.handlers.set(type, []).get(type)).push(fn); }
  dispatchEvent(event) { for (const fn of this.handlers.get(event.type) || []) fn(event); return true; }
}
class FakeCustomEvent {
  constructor(type, init) { this.type = type; this.detail = init && init.detail; }
}

// The program: answers each command as the table says, after the event that brought it.
const program = {
  'app:version': { ok: true, value: '1.2.3' },
  'event:listen': { ok: true, value: 7 },
  'event:unlisten': { ok: true, value: null },
  'window:close': { ok: false, error: 'command window:close not allowed' },
};
const answer = (cmd) => program[cmd] || { ok: false, error: 'unknown command ' + cmd };

function gtkPage(globalApi) {
  const [world, page] = script('gtk', ...(globalApi ? ['global'] : [])).split('\n//--\n');
  const document = new FakeDocument();
  const seen = [];  // what reached the native handler
  const worldGlobal = { document, CustomEvent: FakeCustomEvent, location: { origin: 'https://app.example.com' },
    JSON, String, Promise, setTimeout };
  worldGlobal.window = worldGlobal;
  worldGlobal.webkit = { messageHandlers: { orvane: { postMessage: (m) => {
    seen.push(m);
    const a = answer(m.cmd);
    return a.ok ? Promise.resolve(a.value) : Promise.reject(new Error(a.error));
  } } } };
  vm.runInNewContext(world, worldGlobal);
  const pageGlobal = { document, CustomEvent: FakeCustomEvent, JSON, Object, Map, Promise, Error };
  pageGlobal.window = pageGlobal;
  vm.runInNewContext(page, pageGlobal);
  return {
    window: pageGlobal, seen, install: () => vm.runInNewContext(page, pageGlobal),
    // The program's event delivery runs in the bridge world (event_commands).
    deliver: (m) => vm.runInNewContext('window.__orvaneBridgeDeliver(' + JSON.stringify(m) + ')', worldGlobal),
  };
}

function win32Page(globalApi, { top = true, webview = true } = {}) {
  const page = script('win32', ...(globalApi ? ['global'] : []));
  const seen = [];
  const listeners = [];
  const pageGlobal = { JSON, Object, Map, Promise, Error };
  pageGlobal.window = pageGlobal;
  pageGlobal.top = top ? pageGlobal : {};
  if (webview) {
    pageGlobal.chrome = { webview: {
      addEventListener: (type, fn) => { if (type === 'message') listeners.push(fn); },
      postMessage: (m) => {
        seen.push(m);
        // The web message back, once the engine's event has returned.
        setTimeout(() => { for (const fn of listeners) fn({ data: { id: m.id, ...answer(m.cmd) } }); }, 0);
      },
    } };
  }
  vm.runInNewContext(page, pageGlobal);
  return {
    window: pageGlobal, seen, install: () => vm.runInNewContext(page, pageGlobal),
    deliver: (m) => vm.runInNewContext('window.__orvaneBridgeDeliver && window.__orvaneBridgeDeliver(' +
                                       JSON.stringify(m) + ')', pageGlobal),
  };
}

async function samePageApi(name, make) {
  const p = make(false);
  const bridge = p.window.__orvane_bridge__;
  assert.ok(bridge, name + ': the page has its object');
  assert.ok(Object.isFrozen(bridge), name + ': frozen');
  assert.strictEqual(p.window.orvane, undefined, name + ': no global API unless asked');
  assert.strictEqual(await bridge.invoke('app:version'), '1.2.3', name + ': invoke resolves');
  await assert.rejects(bridge.invoke('window:close', { force: true }),
                       { message: 'command window:close not allowed' }, name + ': invoke rejects');
  assert.deepStrictEqual(p.seen[0].cmd, 'app:version');
  assert.strictEqual(p.seen[0].args, null, name + ': no arguments go as null');
  assert.deepStrictEqual(p.seen[1].args, { force: true });

  const events = [];
  const id = await bridge.listen('tick', (e) => events.push(e));
  assert.strictEqual(id, 7);
  p.deliver({ event: 'tick', id: 7, payload: { n: 1 } });
  p.deliver({ event: 'tick', id: 8, payload: { n: 2 } });  // another page's id: nobody
  assert.deepStrictEqual(JSON.parse(JSON.stringify(events)), [{ event: 'tick', id: 7, payload: { n: 1 } }]);
  await bridge.unlisten(7);
  p.deliver({ event: 'tick', id: 7, payload: { n: 3 } });
  assert.strictEqual(events.length, 1, name + ': nothing after unlisten');

  p.install();  // a second run of the script (a document-start script twice) changes nothing
  assert.strictEqual(p.window.__orvane_bridge__, bridge, name + ': one object');

  const g = make(true);
  assert.strictEqual(g.window.orvane, g.window.__orvane_bridge__, name + ': global API when asked');
}

(async () => {
  await samePageApi('gtk', gtkPage);
  await samePageApi('win32', win32Page);
  // On Windows the script runs in every frame: an iframe, or a page without the web view's
  // object, gets nothing.
  assert.strictEqual(win32Page(true, { top: false }).window.__orvane_bridge__, undefined);
  assert.strictEqual(win32Page(true, { webview: false }).window.__orvane_bridge__, undefined);
  // The GTK bridge world names its own view of the page's origin, whatever the page claims.
  const p = gtkPage(false);
  await p.window.__orvane_bridge__.invoke('app:version');
  assert.strictEqual(p.seen[0].origin, 'https://app.example.com');
  console.log('the page bridge behaves the same over both transports');
})().catch((e) => { console.error(e); process.exit(1); });
