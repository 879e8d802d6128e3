// The page bridge: without a grant every command is refused with the not-allowed error and
// nothing changes; a grant lets a command through; a cross-origin iframe cannot reach it.
// Built-in content is served from the Brotli table.
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <thread>

#include "harness.h"
#include "http_server.h"

namespace shell::test {
namespace {

// Runs two scenarios in a real shell against a local HttpServer; page scripts go in through run_js
// and answers come back as JSON text, so expected strings carry their own quotes. The first
// scenario grants nothing and tries the same commands from a remote page and from a built-in one
// that brotli() packed. The second grants some commands to one origin and embeds an iframe from
// another, which reports through the server's request log. Window state is read after the page has
// loaded and the window is mapped.
std::vector<std::uint8_t> brotli(const std::string& text) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  // In and out: the buffer's capacity on entry, the compressed length afterwards, which the resize
  // below trims to.
  std::size_t size = out.size();
  BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT,
                        text.size(), reinterpret_cast<const std::uint8_t*>(text.data()), &size,
                        out.data());
  out.resize(size);
  return out;
}

// Catches inside the loop, so one refusal does not keep the later commands from being tried.
constexpr const char* kTryCommands = R"JS(
  const out = [];
  for (const c of ['window:minimize', 'deep-link:get-current', 'window:is-maximized', 'no-such:thing']) {
    try { await window.__orvane_bridge__.invoke(c); out.push('resolved'); }
    catch (e) { out.push(e.message); }
  }
  out.push(typeof window.orvane);
  return out.join('|');
)JS";

// Same order as the array in kTryCommands. The unknown command gets the same wording as the real
// ones.
constexpr const char* kAllRefused =
    "\"command window:minimize not allowed|command deep-link:get-current not allowed|"
    "command window:is-maximized not allowed|command no-such:thing not allowed|undefined\"";

// The label stays "main" because the grant below names it; the title varies so that
// toplevel_titled can find the window.
WindowOptions options(const std::string& title, const std::string& url) {
  WindowOptions o;
  o.label = "main";
  o.title = title;
  o.url = url_of(url);
  return o;
}

TEST(Bridge, WithoutGrantsEveryCommandIsRefusedAndTheWindowIsUnchanged) {
  HttpServer server;
  server.put("/page", {200, "<title>page</title>"});
  // The non-ASCII character shows in the title check whether UTF-8 survives packing, serving and
  // decoding.
  const std::string page = "<!doctype html><title>Built in \u2026</title><p>start";
  const std::vector<std::uint8_t> packed = brotli(page);
  AppConfig config;
  config.builtin_content = {BuiltinAsset{"/index.html", "text/html", packed}};
  run_shell(
      [&](AppHandle& app) {
        // Remote page.
        Result<Window> w =
            app.create_window(options("bridge-remote", server.url("127.0.0.1", "/page")));
        // A failed ASSERT leaves only this lambda; run_shell's hook then still calls exit, so the
        // loop ends.
        ASSERT_TRUE(w.ok());
        GtkWindow* top = toplevel_titled("bridge-remote");
        WebKitWebView* view = web_view_of(top);
        ASSERT_TRUE(wait_loaded(view));
        ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(top)); }));
        EXPECT_EQ(run_js(view, kTryCommands), kAllRefused);
        EXPECT_EQ(run_js(view, "return 0;"), "0");
        EXPECT_FALSE(w.value().geometry().value().minimized);
        EXPECT_EQ(net_wm_state(xid_of(top)).find("_NET_WM_STATE_HIDDEN"), std::string::npos);

        // Built-in content, from the Brotli table, under app://localhost.
        WindowOptions local = options("bridge-local", "index.html");
        local.label = "local";
        ASSERT_TRUE(app.create_window(local).ok());
        WebKitWebView* local_view = web_view_of(toplevel_titled("bridge-local"));
        ASSERT_TRUE(wait_loaded(local_view));
        EXPECT_EQ(std::string(webkit_web_view_get_uri(local_view)), "app://localhost/index.html");
        EXPECT_EQ(run_js(local_view, "return document.title + '|' + location.origin;"),
                  "\"Built in \u2026|app://localhost\"");
        EXPECT_EQ(run_js(local_view, kTryCommands), kAllRefused);
        // A missing asset rejects the fetch instead of answering 404, hence "failed". The page
        // that exists gets a charset added to the "text/html" of its table entry.
        EXPECT_EQ(run_js(local_view, R"JS(
          const r = [];
          for (const u of ['app://localhost/missing.html', 'app-asset://localhost/x.png', 'app://localhost/index.html']) {
            try { const res = await fetch(u); r.push(res.status + ' ' + res.headers.get('content-type')); }
            catch (e) { r.push('failed'); }
          }
          return r.join('|');)JS"),
                  "\"failed|failed|200 text/html; charset=utf-8\"");
      },
      std::move(config));
}

TEST(Bridge, GrantLetsTheTopFrameThroughButNotAnIframe) {
  HttpServer server;
  const std::string origin = "http://127.0.0.1:" + std::to_string(server.port());
  server.put("/page", {200, "<title>page</title><iframe src='" + server.url("127.0.0.2", "/frame") +
                                "'></iframe>"});
  // The iframe tries every road to the bridge and reports what it found.
  server.put("/frame", {200, R"(<script>
    const tries = [];
    tries.push(typeof window.__orvane_bridge__);
    try { tries.push(typeof top.__orvane_bridge__); } catch (e) { tries.push(e.name); }
    try {
      top.document.dispatchEvent(new CustomEvent('orvane-bridge-request',
        { detail: JSON.stringify({ id: 1, cmd: 'window:minimize', args: null }) }));
      tries.push('dispatched');
    } catch (e) { tries.push(e.name); }
    fetch('/report?' + tries.join(','));
  </script>)"});
  server.put("/report", {200, "ok"});
  AppConfig config;
  config.product_name = "Granted";
  // Lists the top page's origin and not the iframe's. Minimize is the one window command named,
  // which is why maximize is refused further down.
  config.capabilities = {Capability{"test-grant",
                                    {"main"},
                                    {"main"},
                                    false,
                                    {origin},
                                    {"window:allow-minimize", "app:default", "event:default"}}};
  run_shell(
      [&](AppHandle& app) {
        Result<Window> w =
            app.create_window(options("bridge-grant", server.url("127.0.0.1", "/page")));
        ASSERT_TRUE(w.ok());
        GtkWindow* top = toplevel_titled("bridge-grant");
        WebKitWebView* view = web_view_of(top);
        ASSERT_TRUE(wait_loaded(view));
        ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(top)); }));

        std::string report;
        ASSERT_TRUE(pump_until([&] {
          for (const std::string& r : server.requests()) {
            if (r.find("/report?") != std::string::npos) report = r.substr(r.find('?') + 1);
          }
          return !report.empty();
        }));
        // The iframe has no bridge of its own, and touching the top page throws twice. The second
        // throw comes at top.document, before the event can be dispatched.
        EXPECT_EQ(report, "undefined,SecurityError,SecurityError");
        EXPECT_EQ(run_js(view, "return 0;"), "0");
        // Minimize is granted in this window, so a request that slipped through from the iframe
        // would show here.
        EXPECT_FALSE(w.value().geometry().value().minimized);

        // Granted: a value back, and a notification from another thread reaches the page.
        EXPECT_EQ(run_js(view, "return await window.__orvane_bridge__.invoke('app:name');"),
                  "\"Granted\"");
        // Awaited before the emit below, so the listener is in place when the notification is
        // sent.
        EXPECT_EQ(run_js(view, R"JS(
          await window.__orvane_bridge__.listen('ping', (e) => { window.got = e.payload; });
          return 'listening';)JS"),
                  "\"listening\"");
        // The join blocks the main loop, so emit has to return without waiting for delivery;
        // pump_until then lets the event reach the page.
        std::thread([app]() mutable { app.emit("ping", R"({"n":1})"); }).join();
        EXPECT_TRUE(
            pump_until([&] { return run_js(view, "return window.got ?? null;") == "{\"n\":1}"; }));
        // Still refused: not granted.
        EXPECT_EQ(run_js(view, R"JS(
          try { await window.__orvane_bridge__.invoke('window:maximize'); return 'resolved'; }
          catch (e) { return e.message; })JS"),
                  "\"command window:maximize not allowed\"");

        EXPECT_EQ(run_js(view, "return await window.__orvane_bridge__.invoke('window:minimize');"),
                  "null");
        // The window manager sets this property in its own time, so it is polled, and the shell's
        // own view of the state is polled separately after it.
        EXPECT_TRUE(pump_until([&] {
          return net_wm_state(xid_of(top)).find("_NET_WM_STATE_HIDDEN") != std::string::npos;
        }));
        EXPECT_TRUE(pump_until([&] { return w.value().geometry().value().minimized; }));
      },
      std::move(config));
}

}  // namespace
}  // namespace shell::test
