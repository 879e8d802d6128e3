// The host's callbacks against the shell's real application state and services, with scripted
// windows: which calls a deep link, a second launch and a main-frame navigation lead to.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "app_state.h"
#include "deep_link/deep_link_service.h"
#include "host/deep_link_handler.h"
#include "host/navigation_hook.h"
#include "host/second_instance.h"
#include "opener/opener_service.h"
#include "policy/brand_profile.h"
#include "support/scripted_window.h"
#include "support/temp_xdg_home.h"

namespace {

namespace fs = std::filesystem;
using testing_windows::ScriptedWindow;
using Calls = std::vector<std::string>;

// Before anything asks GIO for the default handlers.
const testing_xdg::TempXdgHome& xdg = testing_xdg::TempXdgHome::instance();

const char* const kProgram = "/opt/orvane-trader";
// Selects the brand profile, and with it the host and link scheme the cases below expect.
const char* const kIdentifier = "com.talvernfunded.terminal";

// Takes the host from the brand profile, so expectations follow it. The argument is appended
// directly and must start with "/".
std::string app_url(const std::string& path_and_query) {
  const auto& funded = orvane::policy::brand_for_identifier(kIdentifier);
  return "https://" + std::string(funded.primary_host) + path_and_query;
}

// Returns a value, so it cannot stop the test: a bad text is reported as a failure and replaced by
// about:blank.
shell::Url url(const std::string& text) {
  auto parsed = shell::parse_url(text);
  EXPECT_TRUE(parsed.has_value()) << text;
  return parsed ? std::move(*parsed) : *shell::parse_url("about:blank");
}

std::vector<shell::Url> urls(const std::vector<std::string>& texts) {
  std::vector<shell::Url> out;
  for (const auto& t : texts) out.push_back(url(t));
  return out;
}

// Which windows are open, as the shell knows them.
enum class Windows { main, main_minimized, another_only, none };

// The funded brand's application state, with the deep-link service started on the given
// launch (as the shell starts it) and wired to on_deep_link (as the setup hook wires it).
struct Fixture {
  // Declared before `app`, whose initializer calls it; members are initialized in declaration
  // order.
  std::shared_ptr<shell::AppState> state = std::make_shared<shell::AppState>();
  shell::AppHandle app = state->handle();
  std::shared_ptr<ScriptedWindow> main;
  std::shared_ptr<ScriptedWindow> other;

  // Identifier, settings and arguments are filled in before the service starts, since start() is
  // given the application they belong to. The arguments hold only the program, so the first launch
  // brings no link, and any link found later came from the test.
  explicit Fixture(Windows windows, bool with_deep_link_service = true) {
    state->config.identifier = kIdentifier;
    state->config.product_name = "Talvern Funded";
    state->config.service_settings.emplace(
        "deep-link", nlohmann::json{{"desktop", {{"schemes", {"talvernfunded"}}}}});
    state->arguments = {kProgram};
    if (with_deep_link_service) {
      state->services.add(std::make_unique<shell::deep_link::DeepLinkService>());
      auto* deep_link = app.service<shell::deep_link::DeepLinkService>();
      EXPECT_TRUE(deep_link->start(app).ok());
      deep_link->on_open_url([handler_app = app](const std::vector<shell::Url>& links) mutable {
        orvane::host::on_deep_link(handler_app, links);
      });
    }
    if (windows == Windows::main || windows == Windows::main_minimized) {
      main = add(orvane::host::kMainWindowLabel);
      main->g.minimized = windows == Windows::main_minimized;
    }
    if (windows == Windows::another_only) other = add("tool");
  }

  // The services hold handles of the state, and the state holds them: the program ends with
  // them alive, a test lets them go.
  ~Fixture() { state->services = shell::ServiceRegistry{}; }
  // A copy would share the same state, and whichever fixture was destroyed first would empty the
  // services under the other.
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;

  // Shared between the state, which the callbacks reach, and the fixture, which reads the recorded
  // calls afterwards.
  std::shared_ptr<ScriptedWindow> add(const std::string& label) {
    auto w = std::make_shared<ScriptedWindow>(label);
    state->add_window(w);
    return w;
  }

  // Gives an empty list when there is no such window, so cases without one need no special
  // handling.
  Calls main_calls() const { return main ? main->calls : Calls{}; }
  Calls other_calls() const { return other ? other->calls : Calls{}; }
};

TEST(HostCallbacks, ADeepLinkGoesToTheMainWindowAndBringsItForward) {
  const std::string target = app_url("/section/item?tab=2&desktop=1");
  // The order matters to the comparison: the page is set first, then the window is brought
  // forward. unminimize is expected even when the window was not minimized.
  const Calls forward = {"navigate " + target, "unminimize", "set_focus"};
  // In the case with several links, the first has another brand's scheme and the second an encoded
  // space, and both are passed over. The third is used, and the fourth is left alone although
  // nothing is wrong with it.
  struct Case {
    const char* what;
    std::vector<std::string> links;
    Windows windows;
    Calls main_calls;
  } cases[] = {
      {"a link, the main window present",
       {"talvernfunded://section/item?tab=2"},
       Windows::main,
       forward},
      {"a link, the main window minimized",
       {"talvernfunded://section/item?tab=2"},
       Windows::main_minimized,
       forward},
      {"the first accepted link of several",
       {"norvue://x", "talvernfunded://a%20b", "talvernfunded://section/item?tab=2",
        "talvernfunded://later"},
       Windows::main,
       forward},
      {"no link the brand accepts", {"norvue://x", "talvernfunded://a%20b"}, Windows::main, {}},
      {"no links", {}, Windows::main, {}},
      {"no main window", {"talvernfunded://section/item?tab=2"}, Windows::another_only, {}},
      {"no window at all", {"talvernfunded://section/item?tab=2"}, Windows::none, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new fixture for each case, so recorded calls do not carry over.
    Fixture f(c.windows);
    orvane::host::on_deep_link(f.app, urls(c.links));
    EXPECT_EQ(f.main_calls(), c.main_calls);
    EXPECT_EQ(f.other_calls(), Calls{});  // only the main window is ever touched
  }
}

TEST(HostCallbacks, ASecondLaunchPassesItsLinkOnAndBringsTheMainWindowForward) {
  const std::string target = app_url("/section/item?tab=2&desktop=1");
  const Calls forward = {"unminimize", "set_focus"};
  // The window is brought forward twice. The service passes the link to on_deep_link, which gives
  // navigate, unminimize and set_focus; on_second_instance then adds its own unminimize and
  // set_focus, as it does without a link.
  const Calls link_then_forward = {"navigate " + target, "unminimize", "set_focus", "unminimize",
                                   "set_focus"};
  // Two rows separate the steps. With no main window the link is still kept as current though
  // nothing is navigated, and with no deep-link service the window still comes forward though the
  // link goes nowhere.
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    Windows windows;
    bool deep_link_service;
    Calls main_calls;
    std::optional<std::string> current;  // the deep-link service's link afterwards
  } cases[] = {
      {"no link, the main window present", {kProgram}, Windows::main, true, forward, {}},
      {"no link, the main window minimized",
       {kProgram},
       Windows::main_minimized,
       true,
       forward,
       {}},
      {"a link",
       {kProgram, "talvernfunded://section/item?tab=2"},
       Windows::main,
       true,
       link_then_forward,
       "talvernfunded://section/item?tab=2"},
      {"a link, the main window minimized",
       {kProgram, "talvernfunded://section/item?tab=2"},
       Windows::main_minimized,
       true,
       link_then_forward,
       "talvernfunded://section/item?tab=2"},
      {"a link the command-line check refuses",
       {kProgram, "talvernfunded://a", "--extra"},
       Windows::main,
       true,
       forward,
       {}},
      {"another brand's link", {kProgram, "norvue://section"}, Windows::main, true, forward, {}},
      {"a link, no main window",
       {kProgram, "talvernfunded://section/item?tab=2"},
       Windows::another_only,
       true,
       {},
       "talvernfunded://section/item?tab=2"},
      {"no deep-link service",
       {kProgram, "talvernfunded://section/item?tab=2"},
       Windows::main,
       false,
       forward,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f(c.windows, c.deep_link_service);
    orvane::host::on_second_instance(f.app, c.arguments, "/home/someone");
    EXPECT_EQ(f.main_calls(), c.main_calls);
    EXPECT_EQ(f.other_calls(), Calls{});
    // Null in the case without the service, which has no current link to compare.
    if (auto* deep_link = f.app.service<shell::deep_link::DeepLinkService>()) {
      auto current = deep_link->current();
      ASSERT_TRUE(current.ok());
      std::optional<std::string> href;
      // The value is itself optional: empty until a link has arrived, otherwise a list whose first
      // entry is compared.
      if (current.value()) href = std::string(current.value()->front().get_href());
      EXPECT_EQ(href, c.current);
    }
  }
}

// A default handler for https that appends each URL it is started with to "<path>.log".
fs::path install_web_recorder() {
  const fs::path recorder = xdg.root / "bin" / "web-log";
  fs::create_directories(recorder.parent_path());
  // $0 is the script's own path, so the log lands beside it, and >> keeps earlier lines. The
  // temporary stream closes at the end of the statement, so the script is complete before anything
  // runs it.
  std::ofstream(recorder) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$0.log\"\n";
  fs::permissions(recorder, fs::perms::owner_all);
  fs::create_directories(xdg.data_home / "applications");
  // The entry must exist before it is looked up by its file name below. %u hands the handler a
  // single URL.
  std::ofstream(xdg.data_home / "applications" / "web-log.desktop")
      << "[Desktop Entry]\nType=Application\nName=web-log\nExec=" << recorder.string()
      << " %u\nMimeType=x-scheme-handler/https;x-scheme-handler/http;\n";
  g_autoptr(GDesktopAppInfo) info = g_desktop_app_info_new("web-log.desktop");
  EXPECT_NE(info, nullptr);
  for (const char* type : {"x-scheme-handler/https", "x-scheme-handler/http"}) {
    EXPECT_TRUE(g_app_info_set_as_default_for_type(G_APP_INFO(info), type, nullptr));
  }
  return recorder;
}

// Before the handler first runs there is no log; opening it fails and the result is an empty list.
std::vector<std::string> logged(const fs::path& recorder) {
  std::ifstream in(fs::path(recorder.string() + ".log"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Waits for the handler's log to hold `count` lines.
std::vector<std::string> wait_for_lines(const fs::path& recorder, std::size_t count) {
  // The handler is a separate process, so its line arrives some time after the hook returns. When
  // time runs out the lines so far are returned, and the caller's comparison shows what is
  // missing.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (logged(recorder).size() < count && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return logged(recorder);
}

TEST(HostCallbacks, TheNavigationHookLetsTheBrandsPagesInAndHandsWebLinksToTheOpener) {
  const fs::path recorder = install_web_recorder();
  const auto& funded = orvane::policy::brand_for_identifier(kIdentifier);
  // Both fixtures leave out the deep-link service; they differ only in whether an opener is
  // registered.
  Fixture with_opener(Windows::main, false);
  with_opener.state->services.add(std::make_unique<shell::opener::OpenerService>());
  ASSERT_TRUE(with_opener.app.service<shell::opener::OpenerService>()->start(with_opener.app).ok());
  Fixture without_opener(Windows::main, false);

  // The same example.org link appears twice. Without an opener it is refused and goes nowhere;
  // with one it is also refused, but handed out, with the space in its path encoded as %20 by URL
  // parsing.
  struct Case {
    const char* url;
    bool opener_registered;
    bool proceeds;
    const char* opened;  // what the default handler was started with; nullptr: nothing
  } cases[] = {
      {"app://localhost/index.html", true, true, nullptr},
      {"https://localhost:8443/x", true, true, nullptr},
      {"file:///etc/passwd", true, false, nullptr},
      {"javascript:alert(1)", true, false, nullptr},
      {"https://example.org/a b?c=1", false, false, nullptr},
      {"https://example.org/a b?c=1", true, false, "https://example.org/a%20b?c=1"},
  };
  // Grows across the cases because the log is never cleared, so each comparison covers everything
  // opened so far.
  std::vector<std::string> expected_log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Fixture& f = c.opener_registered ? with_opener : without_opener;
    shell::NavigationHook hook = orvane::host::make_navigation_hook(f.app, funded);
    EXPECT_EQ(hook(url(c.url)), c.proceeds);
    // Rows that open nothing are not waited on. A link wrongly handed out would show up as an
    // extra line in a later comparison.
    if (c.opened != nullptr) {
      expected_log.push_back(c.opened);
      EXPECT_EQ(wait_for_lines(recorder, expected_log.size()), expected_log);
    }
    EXPECT_EQ(f.main_calls(), Calls{});  // the hook answers; it never moves the window
  }
  // The brand's own host proceeds, and a last link handed out shows that nothing else was.
  EXPECT_TRUE(orvane::host::make_navigation_hook(with_opener.app, funded)(url(app_url("/x"))));
  EXPECT_FALSE(
      orvane::host::make_navigation_hook(with_opener.app, funded)(url("https://example.org/last")));
  // Serves as the end marker: a stray link from the rows or from the brand's page would make the
  // log differ from this list.
  expected_log.push_back("https://example.org/last");
  EXPECT_EQ(wait_for_lines(recorder, expected_log.size()), expected_log);
}

}  // namespace
