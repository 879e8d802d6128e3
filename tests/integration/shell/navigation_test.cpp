// The navigation hook sees main-frame navigations only, each URL once, redirect targets included;
// iframes load on their own; a refused page never shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "harness.h"
#include "http_server.h"

namespace shell::test {
namespace {

// Allows the test's "brand" (127.0.0.1) and built-in content; records every question.
struct Hook {
  // Serialized hrefs in the order they were asked, so comparing the whole vector checks order and
  // duplicates as well as presence.
  std::vector<std::string> calls;
  // The lambda captures `this`, so the Hook must stay in place for as long as a window can still
  // ask it. The URL is recorded before the answer is worked out, so refused URLs are in the list
  // too.
  NavigationHook function() {
    return [this](const Url& u) {
      calls.emplace_back(u.get_href());
      return u.get_hostname() == "127.0.0.1" || u.get_protocol() == "app:";
    };
  }
  // Matches the full serialized href exactly; the same page with another port, query or trailing
  // slash counts as a different URL.
  long count(const std::string& href) const { return std::count(calls.begin(), calls.end(), href); }
};

class Navigation : public ::testing::Test {
 protected:
  // Opens a window on `path` of the brand host and waits for the page.
  WebKitWebView* open(AppHandle& app, const std::string& title, const std::string& path) {
    WindowOptions o;
    o.label = "main";
    o.title = title;
    o.url = url_of(server.url("127.0.0.1", path));
    o.navigation_hook = hook.function();
    Result<Window> w = app.create_window(o);
    // EXPECT, not ASSERT: gtest's fatal checks return void, and this function returns a pointer.
    // Callers therefore have to check the result for null themselves.
    EXPECT_TRUE(w.ok());
    window = w.ok() ? std::optional<Window>(w.value()) : std::nullopt;
    // The view is found through the window title, so each test passes a title of its own; that
    // title is separate from the page's `<title>`.
    WebKitWebView* view = web_view_of(toplevel_titled(title));
    EXPECT_NE(view, nullptr);
    if (view != nullptr) {
      EXPECT_TRUE(wait_loaded(view));
    }
    return view;
  }
  // The result comes back as JSON text, so a page titled page compares equal to "\"page\"", quotes
  // included.
  std::string title_of(WebKitWebView* view) { return run_js(view, "return document.title;"); }
  // Streamed into an assertion, so it is built only when that assertion fails.
  std::string diagnosis(WebKitWebView* view) {
    std::string out = "view at " + std::string(webkit_web_view_get_uri(view)) + "; hook:";
    for (const auto& c : hook.calls) out += " " + c;
    out += "; server:";
    for (const auto& r : server.requests()) out += " " + r;
    return out;
  }

  // Members are destroyed in reverse order: the window handle goes first, then the hook its
  // options pointed into, then the server.
  HttpServer server;
  Hook hook;
  std::optional<Window> window;
};

TEST_F(Navigation, OffHostMainFrameLinkIsRefusedOnceAndNeverShown) {
  server.put("/page", {200, "<title>page</title><a id=off href='" +
                                server.url("127.0.0.3", "/off") + "'>off</a>"});
  server.put("/off", {200, "<title>off</title><script>fetch('/off-ran')</script>"});
  run_shell([&](AppHandle& app) {
    WebKitWebView* view = open(app, "nav-off", "/page");
    ASSERT_NE(view, nullptr);
    const std::string page = server.url("127.0.0.1", "/page"),
                      off = server.url("127.0.0.3", "/off");
    EXPECT_EQ(hook.calls, std::vector<std::string>{page});  // the first load: asked once

    run_js(view, "document.getElementById('off').click();");
    // Both halves are needed. Right after the click the view may not be loading yet, so the hook's
    // count shows that the navigation was really decided, and the loading flag that it has
    // settled.
    ASSERT_TRUE(
        pump_until([&] { return hook.count(off) == 1 && !webkit_web_view_is_loading(view); }));
    EXPECT_EQ(title_of(view), "\"page\"");
    EXPECT_EQ(std::string(webkit_web_view_get_uri(view)), page);
    EXPECT_FALSE(server.saw("127.0.0.3", "/off-ran")) << "the refused page's script ran";
    EXPECT_EQ(hook.count(off), 1);
    // Two questions in all: /page at creation and /off after the click.
    EXPECT_EQ(hook.calls.size(), 2u);
  });
}

TEST_F(Navigation, IframesLoadWithoutTheHookAndMayNavigateOnTheirOwn) {
  const std::string frame2 = server.url("127.0.0.3", "/frame2");
  server.put("/page", {200, "<title>page</title><iframe src='" + server.url("127.0.0.2", "/frame") +
                                "'></iframe>"});
  // The frame navigates only after its fetch has succeeded, so /frame-ran always comes before the
  // move to /frame2.
  server.put("/frame", {200, "<script>fetch('/frame-ran').then(() => { location = '" + frame2 +
                                 "'; })</script>"});
  server.put("/frame-ran", {200, "ok"});
  server.put("/frame2", {200, "<script>fetch('/frame2-ran')</script>"});
  run_shell([&](AppHandle& app) {
    WebKitWebView* view = open(app, "nav-iframe", "/page");
    ASSERT_NE(view, nullptr);
    // /frame2-ran is the last step of the chain, so once it is seen the checks below need no
    // waiting of their own.
    ASSERT_TRUE(pump_until([&] { return server.saw("127.0.0.3", "/frame2-ran"); }))
        << "the iframe did not load and navigate";
    EXPECT_TRUE(server.saw("127.0.0.2", "/frame-ran"));
    // The hook would refuse both iframe hosts. Had it been asked about them, this list would be
    // longer and the frames would not have loaded.
    EXPECT_EQ(hook.calls, std::vector<std::string>{server.url("127.0.0.1", "/page")});
    EXPECT_EQ(std::string(webkit_web_view_get_uri(view)), server.url("127.0.0.1", "/page"));
    EXPECT_TRUE(opened_urls().empty());
  });
}

TEST_F(Navigation, ServerRedirectToRefusedTargetIsRefusedBeforeItIsRequested) {
  const std::string target = server.url("127.0.0.3", "/target");
  server.put("/page", {200, "<title>page</title>"});
  server.put("/go", {302, "", "text/plain", target});
  server.put("/target", {200, "<title>target</title>"});
  run_shell([&](AppHandle& app) {
    WebKitWebView* view = open(app, "nav-redirect", "/page");
    ASSERT_NE(view, nullptr);
    run_js(view, "location = '/go';");
    ASSERT_TRUE(
        pump_until([&] { return hook.count(target) == 1 && !webkit_web_view_is_loading(view); }));
    // The redirect brings a second question: /go is allowed and fetched, its answer names the
    // target, and the target is then asked about.
    EXPECT_EQ(hook.calls, (std::vector<std::string>{server.url("127.0.0.1", "/page"),
                                                    server.url("127.0.0.1", "/go"), target}));
    EXPECT_EQ(title_of(view), "\"page\"");
    EXPECT_TRUE(server.saw("127.0.0.1", "/go"));
    EXPECT_FALSE(server.saw("127.0.0.3", "/target")) << "the refused target was requested";
  });
}

TEST_F(Navigation, AllowedRedirectIsAskedForEachUrlOnce) {
  const std::string target = server.url("127.0.0.1", "/target");
  server.put("/page", {200, "<title>page</title>"});
  server.put("/go", {302, "", "text/plain", target});
  server.put("/target", {200, "<title>target</title>"});
  run_shell([&](AppHandle& app) {
    WebKitWebView* view = open(app, "nav-redirect-ok", "/page");
    ASSERT_NE(view, nullptr);
    run_js(view, "location = '/go';");
    // Waits for the new title, not for the hook's count: the hook answers before the target's
    // document is there to read.
    ASSERT_TRUE(pump_until([&] { return title_of(view) == "\"target\""; })) << diagnosis(view);
    EXPECT_EQ(hook.calls, (std::vector<std::string>{server.url("127.0.0.1", "/page"),
                                                    server.url("127.0.0.1", "/go"), target}));
  });
}

// The hook says no to these three, since none has the brand's host and "other-app:" is not "app:".
// What is tested is that each is asked about once and leaves the page alone.
TEST_F(Navigation, SchemesWithoutAResponseReachTheHookOnce) {
  server.put("/page", {200, "<title>page</title>"});
  run_shell([&](AppHandle& app) {
    WebKitWebView* view = open(app, "nav-schemes", "/page");
    ASSERT_NE(view, nullptr);
    for (const std::string& target : std::vector<std::string>{
             "mailto:someone@example.com", "tel:+381111222", "other-app:open?x=1"}) {
      run_js(view, "location = '" + target + "';");
      ASSERT_TRUE(pump_until([&] {
        return hook.count(target) == 1 && !webkit_web_view_is_loading(view);
      })) << target;
      EXPECT_EQ(title_of(view), "\"page\"") << target;
      EXPECT_EQ(std::string(webkit_web_view_get_uri(view)), server.url("127.0.0.1", "/page"));
    }
    // Give any second question for the same navigation a chance to come.
    EXPECT_EQ(run_js(view, "return 1;"), "1");
    // The first load plus the three targets; a repeated question would make it five.
    EXPECT_EQ(hook.calls.size(), 4u);
  });
}

TEST_F(Navigation, ShellNavigationsAskFirstAndRefusedOnesNeverLoad) {
  server.put("/page", {200, "<title>page</title>"});
  server.put("/next", {200, "<title>next</title>"});
  run_shell([&](AppHandle& app) {
    WebKitWebView* view = open(app, "nav-api", "/page");
    ASSERT_NE(view, nullptr);
    for (const std::string& refused : std::vector<std::string>{
             "file:///etc/hostname", "other-app:x", server.url("127.0.0.3", "/api-off")}) {
      // No main-loop wait stands between the call and the count, so navigate() must ask the hook
      // and report the refusal before it returns.
      EXPECT_FALSE(window->navigate(url(refused)).ok()) << refused;
      EXPECT_EQ(hook.count(refused), 1) << refused;
    }
    EXPECT_FALSE(server.saw("127.0.0.3", "/api-off"));
    EXPECT_EQ(title_of(view), "\"page\"");

    // Success here means the navigation was accepted, not that it has finished; the title has to
    // be waited for.
    ASSERT_TRUE(window->navigate(url(server.url("127.0.0.1", "/next"))).ok());
    ASSERT_TRUE(pump_until([&] { return title_of(view) == "\"next\""; }));
    EXPECT_EQ(hook.count(server.url("127.0.0.1", "/next")), 1);
  });
}

}  // namespace
}  // namespace shell::test
