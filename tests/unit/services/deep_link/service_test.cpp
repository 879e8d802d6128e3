// The deep-link service against the shell's real application state (no display): the launch
// check at start, hand-overs, the notification, and the bridge commands.
#include "deep_link/deep_link_service.h"

#include <gtest/gtest.h>

#include <memory>

#include "app_state.h"
#include "support/call_command.h"
#include "support/temp_xdg_home.h"

namespace {

using testing_xdg::TempXdgHome;

// Bound during static initialization, so the instance is asked for before main runs a test and
// before the service can reach GIO.
const TempXdgHome& xdg = TempXdgHome::instance();

const char* const program = "/opt/orvane-trader";

// One service with its own application state. Everything start() may need is put in the state by
// the constructor, but start() itself is left to the test, so that the time before it can be
// tested too.
struct Fixture {
  std::shared_ptr<shell::AppState> state = std::make_shared<shell::AppState>();
  shell::AppHandle app = state->handle();
  shell::deep_link::DeepLinkService service;
  std::vector<std::string> payloads;  // of every "deep-link://new-url" seen

  // The arguments stand for the whole command line, program name first. The settings go in under
  // the service's own name, "deep-link".
  explicit Fixture(std::vector<std::string> arguments,
                   nlohmann::json settings = {{"desktop", {{"schemes", {"talvernfunded"}}}}}) {
    state->config.identifier = "com.talvernfunded.terminal";
    state->config.product_name = "Talvern Funded";
    state->config.service_settings.emplace("deep-link", std::move(settings));
    state->arguments = std::move(arguments);
    // Listening begins before any test calls start(), so the announcement of a launch link is
    // recorded as well. The listener holds this, so a Fixture has to stay where it was built.
    app.listen("deep-link://new-url",
               [this](const shell::Event& e) { payloads.push_back(e.payload); });
  }

  shell::Result<nlohmann::json> call(const std::string& name, const nlohmann::json& args) {
    return testing_commands::call_command(service, app, name, args);
  }
};

using Links = std::optional<std::vector<std::string>>;

// The service's parsed links, as their serializations.
Links hrefs(const std::optional<std::vector<shell::Url>>& links) {
  // No links at all stays nullopt and is not turned into an empty list, because the tests tell the
  // two apart.
  if (!links) return std::nullopt;
  std::vector<std::string> out;
  for (const shell::Url& link : *links) out.emplace_back(link.get_href());
  return out;
}

TEST(DeepLinkService, StartKeepsAndAnnouncesALaunchDeepLink) {
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    Links current;
  } cases[] = {
      {"no arguments", {program}, std::nullopt},
      {"one link",
       {program, "talvernfunded://section/item?tab=2"},
       Links{{"talvernfunded://section/item?tab=2"}}},
      {"the link and one more argument", {program, "talvernfunded://a", "x"}, std::nullopt},
      {"another scheme", {program, "norvue://section"}, std::nullopt},
      {"not a URL", {program, "section/item"}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new fixture for each case, so that payloads holds only what this launch announced.
    Fixture f(c.arguments);
    ASSERT_TRUE(f.service.start(f.app).ok());
    auto current = f.service.current();
    ASSERT_TRUE(current.ok());
    EXPECT_EQ(hrefs(current.value()), c.current);
    if (c.current) {
      EXPECT_EQ(f.payloads, std::vector<std::string>{nlohmann::json(*c.current).dump()});
    } else {
      EXPECT_TRUE(f.payloads.empty());
    }
  }
}

TEST(DeepLinkService, SchemesComeFromItsSettingsOnly) {
  // The launch link uses the second valid scheme, which shows that a link may match any configured
  // name and not just the first. "Bad" and the repeated name disappear from the list.
  Fixture f({program, "web+x://a"},
            {{"desktop", {{"schemes", {"Bad", "talvernfunded", "web+x", "talvernfunded"}}}}});
  ASSERT_TRUE(f.service.start(f.app).ok());
  EXPECT_EQ(f.service.schemes(), (std::vector<std::string>{"talvernfunded", "web+x"}));
  EXPECT_EQ(hrefs(f.service.current().value()), Links{{"web+x://a"}});

  // The default settings would accept this link. With an empty settings object there are no
  // schemes, so start() still succeeds but keeps nothing.
  Fixture none({program, "talvernfunded://a"}, nlohmann::json::object());
  ASSERT_TRUE(none.service.start(none.app).ok());
  EXPECT_TRUE(none.service.schemes().empty());
  EXPECT_EQ(hrefs(none.service.current().value()), std::nullopt);
}

TEST(DeepLinkService, AHandOverReplacesTheLinkAndNotifiesSubscribers) {
  Fixture f({program, "talvernfunded://first"});
  ASSERT_TRUE(f.service.start(f.app).ok());
  // The subscription comes after start(), so the launch link is not in seen and whatever arrives
  // there later comes from a hand-over.
  std::vector<Links> seen;
  shell::ListenerId id = f.service.on_open_url(
      [&](const std::vector<shell::Url>& links) { seen.push_back(hrefs(links)); });
  EXPECT_NE(id, 0u);

  // Three command lines without a usable link: no argument, one argument too many, and a scheme
  // that is not configured. Each returns false, calls no subscriber and leaves the launch link
  // current.
  EXPECT_FALSE(f.service.handle_command_line({program}));
  EXPECT_FALSE(f.service.handle_command_line({program, "talvernfunded://x", "more"}));
  EXPECT_FALSE(f.service.handle_command_line({program, "norvue://x"}));
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(hrefs(f.service.current().value()), Links{{"talvernfunded://first"}});

  // URL parsing lowercases the scheme, so the capitals in the argument still match the configured
  // name, and subscribers, pages and current() all get the lowercase form.
  EXPECT_TRUE(f.service.handle_command_line({program, "TalvernFunded://section/item?tab=2"}));
  EXPECT_EQ(seen, std::vector<Links>{Links{{"talvernfunded://section/item?tab=2"}}});
  // Pages see the same link as the JSON payload of the notification.
  EXPECT_EQ(f.payloads.back(), R"(["talvernfunded://section/item?tab=2"])");
  EXPECT_EQ(hrefs(f.service.current().value()), Links{{"talvernfunded://section/item?tab=2"}});

  // The notification is the pages'; one a page raises reaches no subscriber of the program.
  f.app.emit("deep-link://new-url", R"(["talvernfunded://y"])");
  // Still the single entry from the hand-over above.
  EXPECT_EQ(seen.size(), 1u);
}

TEST(DeepLinkService, BeforeStartThereIsNothingToReportOrSubscribeTo) {
  // start() is left out on purpose: the valid link in the arguments must not be picked up by
  // construction alone.
  Fixture f({program, "talvernfunded://a"});
  EXPECT_FALSE(f.service.current().ok());
  // An id of 0 means that nothing was subscribed; after start() the same call gives a non-zero id.
  EXPECT_EQ(f.service.on_open_url([](const std::vector<shell::Url>&) {}), 0u);
  EXPECT_FALSE(f.service.handle_command_line({program, "talvernfunded://a"}));
  EXPECT_FALSE(f.service.register_all().ok());
}

TEST(DeepLinkService, CommandsAnswerForTheConfiguredSchemesOnly) {
  Fixture f({program, "talvernfunded://a"});
  ASSERT_TRUE(f.service.start(f.app).ok());
  std::vector<std::string> names;
  for (const auto& c : f.service.commands()) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"deep-link:get-current", "deep-link:register",
                                             "deep-link:unregister", "deep-link:is-registered"}));

  auto current = f.call("deep-link:get-current", nullptr);
  ASSERT_TRUE(current.ok());
  EXPECT_EQ(current.value(), nlohmann::json::array({"talvernfunded://a"}));

  // The protocol argument must be present, must be a string and must be a configured scheme. The
  // last case is a well-formed name that fails only because the settings do not list it.
  for (const char* name :
       {"deep-link:register", "deep-link:unregister", "deep-link:is-registered"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(f.call(name, nullptr).ok());
    EXPECT_FALSE(f.call(name, {{"protocol", 1}}).ok());
    EXPECT_FALSE(f.call(name, {{"protocol", "norvue"}}).ok());
  }

  auto registered = f.call("deep-link:register", {{"protocol", "talvernfunded"}});
  ASSERT_TRUE(registered.ok()) << registered.error().message;
  // Asks the gio tool, independently of the service, which handler is set. Only its first line
  // names the default application, so the search stops at the first newline; the desktop entry is
  // named after the configured identifier.
  std::string out = testing_xdg::gio_mime("x-scheme-handler/talvernfunded");
  EXPECT_NE(out.substr(0, out.find('\n')).find(": com.talvernfunded.terminal.desktop"),
            std::string::npos)
      << out;
  auto is = f.call("deep-link:is-registered", {{"protocol", "talvernfunded"}});
  ASSERT_TRUE(is.ok());
  EXPECT_EQ(is.value(), true);

  Fixture empty({program});
  ASSERT_TRUE(empty.service.start(empty.app).ok());
  auto none = empty.call("deep-link:get-current", nullptr);
  ASSERT_TRUE(none.ok());
  // Without a launch link the command succeeds and answers JSON null, not an empty array.
  EXPECT_TRUE(none.value().is_null());
}

}  // namespace
