/*
 * Tests the command permission chain from vocabulary to execution. The registered modules yield a
 * catalogue of permissions, resolve_access turns capabilities naming those permissions into an
 * AccessTable, is_allowed answers from that table for a window, origin and command, and
 * dispatch_command consults it before running a handler. The module list and catalogue are built
 * once and shared by the tests as read-only data, while each dispatch test gets a fresh fixture
 * with its own command table and flags.
 */
#include "access_control.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <set>
#include <string>

#include "app_state.h"
#include "command_table.h"
#include "commands/core_modules.h"
#include "deep_link/deep_link_service.h"
#include "opener/opener_service.h"
#include "permission_catalogue.h"
#include "window_state/window_state_service.h"

namespace shell {
namespace {

// The modules the client registers: the core's and its services' (single-instance has none).
const std::vector<CommandModule>& client_modules() {
  // A function-local static is built on the first call and lives until the process exits, so the
  // returned reference stays valid for later callers. The services end with the lambda; the tests
  // below read these commands' names and never call their handlers.
  static const std::vector<CommandModule> modules = [] {
    auto state = std::make_shared<AppState>();
    std::vector<CommandModule> out = core_command_modules(state);
    deep_link::DeepLinkService deep_link;
    window_state::WindowStateService window_state;
    opener::OpenerService opener;
    std::vector<Command> services;
    for (Service* s : std::initializer_list<Service*>{&deep_link, &window_state, &opener}) {
      for (Command& c : s->commands()) services.push_back(std::move(c));
    }
    // The services' commands were gathered into one flat list, which modules_of groups back into
    // modules; they follow the core modules in the result.
    for (CommandModule& m : modules_of(std::move(services))) out.push_back(std::move(m));
    return out;
  }();
  return modules;
}

// Must keep returning the same long-lived vector: the vocabulary test stores pointers to its
// elements.
const std::vector<Permission>& catalogue() {
  static const std::vector<Permission> c = permission_catalogue(client_modules());
  return c;
}

// The names come back in full, such as "window:minimize", which is the form is_allowed takes and
// the identifier test splits at the colon.
std::vector<std::string> all_commands() {
  std::vector<std::string> out;
  for (const CommandModule& m : client_modules()) {
    for (const Command& c : m.commands) out.push_back(c.name);
  }
  return out;
}

// The grant vocabulary pages and configurations rely on: every module's commands and the
// commands of its default set, as the catalogue has always had them.
TEST(PermissionCatalogue, IsTheVocabularyGrantsName) {
  struct Module {
    std::string name;
    std::vector<std::string> commands;
    std::vector<std::string> defaults;
    bool core;  // in "core:default"
  };
  const std::vector<std::string> window_reads{
      "get-all-windows", "title",        "is-maximized", "is-minimized",   "is-visible",
      "is-fullscreen",   "is-decorated", "inner-size",   "outer-position", "monitors"};
  // Starting from a copy of the reads makes the window module's defaults a subset of its commands:
  // 10 reads plus 14 changes give 24.
  std::vector<std::string> window_all = window_reads;
  for (const char* c : {"minimize", "unminimize", "maximize", "unmaximize", "toggle-maximize",
                        "show", "hide", "close", "set-focus", "set-title", "set-fullscreen",
                        "set-decorations", "set-size", "set-position"})
    window_all.push_back(c);
  const std::vector<std::string> app{"name", "version", "identifier"};
  const std::vector<std::string> event{"listen", "unlisten", "emit"};
  const std::vector<std::string> path{"app-config-dir", "app-data-dir", "app-cache-dir",
                                      "home-dir",       "temp-dir",     "join"};
  const std::vector<std::string> window_state{"save-window-state", "restore-state", "filename"};
  const std::vector<Module> expected{
      {"app", app, app, true},
      {"event", event, event, true},
      {"path", path, path, true},
      {"webview", {"get-url", "navigate"}, {"get-url"}, true},
      {"window", window_all, window_reads, true},
      {"deep-link",
       {"get-current", "register", "unregister", "is-registered"},
       {"get-current"},
       false},
      {"opener", {"open-url", "open-path", "reveal-item-in-dir"}, {"open-url"}, false},
      {"window-state", window_state, window_state, false},
  };

  std::map<std::string, const Permission*> by_id;
  // emplace keeps the first of two equal identifiers, so a duplicate is not seen here but shows up
  // in the size comparison at the end.
  for (const Permission& p : catalogue()) by_id.emplace(p.identifier, &p);
  // Each module adds an allow and a deny per command plus its default set, so app with three
  // commands adds 7. The eight modules add 104, and with this one the catalogue must hold 105.
  std::size_t count = 1;  // core:default
  std::vector<std::string> core_sets;
  for (const Module& m : expected) {
    SCOPED_TRACE(m.name);
    for (const std::string& c : m.commands) {
      const std::string command = m.name + ":" + c;
      // These checks must be fatal: operator[] on a missing key would insert a null pointer, and
      // the lines below dereference what it returns.
      ASSERT_TRUE(by_id.contains(m.name + ":allow-" + c)) << command;
      ASSERT_TRUE(by_id.contains(m.name + ":deny-" + c)) << command;
      EXPECT_EQ(by_id[m.name + ":allow-" + c]->allow, std::vector<std::string>{command});
      EXPECT_EQ(by_id[m.name + ":deny-" + c]->deny, std::vector<std::string>{command});
    }
    std::vector<std::string> defaults;
    for (const std::string& c : m.defaults) defaults.push_back(m.name + ":allow-" + c);
    ASSERT_TRUE(by_id.contains(m.name + ":default"));
    // Vectors compare in order, so the default set must list its permissions in the order of the
    // table above, not merely hold the same ones.
    EXPECT_EQ(by_id[m.name + ":default"]->permissions, defaults);
    count += 2 * m.commands.size() + 1;
    if (m.core) core_sets.push_back(m.name + ":default");
  }
  // The loop shows that nothing expected is missing; the equal size shows that the catalogue has
  // nothing beyond it. A new command therefore has to be added to the table too.
  EXPECT_EQ(catalogue().size(), count);
  ASSERT_TRUE(by_id.contains("core:default"));
  EXPECT_EQ(by_id["core:default"]->permissions, core_sets);
}

// A failed resolution is reported with EXPECT, because ASSERT cannot be used in a function that
// returns a value. The caller then gets an empty table instead of reading the value of a failed
// result.
AccessTable resolve(std::vector<Capability> caps) {
  Result<AccessTable> t = resolve_access(caps, catalogue());
  EXPECT_TRUE(t.ok()) << (t.ok() ? "" : t.error().message);
  return t.ok() ? t.value() : AccessTable{};
}

TEST(PermissionCatalogue, AllowAndDenyForEveryCommandAndUniqueIdentifiers) {
  std::set<std::string> ids;
  // insert reports false in second when the identifier is already in the set, which is how a
  // duplicate is caught.
  for (const Permission& p : catalogue())
    EXPECT_TRUE(ids.insert(p.identifier).second) << p.identifier;
  for (const std::string& command : all_commands()) {
    // Splits at the first colon: "window:minimize" gives "window" and "minimize", which become
    // "window:allow-minimize" and "window:deny-minimize".
    const auto colon = command.find(':');
    const std::string module = command.substr(0, colon), name = command.substr(colon + 1);
    EXPECT_TRUE(ids.contains(module + ":allow-" + name)) << command;
    EXPECT_TRUE(ids.contains(module + ":deny-" + name)) << command;
  }
  for (const char* needed :
       {"deep-link:allow-get-current", "deep-link:allow-is-registered", "opener:allow-open-url",
        "opener:deny-reveal-item-in-dir", "window-state:allow-filename", "window:allow-minimize",
        "window:default", "opener:default", "core:default"}) {
    EXPECT_TRUE(ids.contains(needed)) << needed;
  }
}

TEST(PermissionCatalogue, CoreDefaultIsTheCoreModulesDefaults) {
  // The grant is reached through two levels of sets: "core:default" names "window:default", which
  // names "window:allow-is-maximized", which allows "window:is-maximized".
  AccessTable t = resolve({Capability{"c", {"*"}, {"*"}, true, {}, {"core:default"}}});
  // Fatal, since the next line takes a reference to the first rule.
  ASSERT_EQ(t.rules.size(), 1u);
  const AccessRule& rule = t.rules[0];
  EXPECT_TRUE(rule.allowed.contains("window:is-maximized"));
  EXPECT_TRUE(rule.allowed.contains("event:listen"));
  EXPECT_TRUE(rule.allowed.contains("app:version"));
  EXPECT_FALSE(rule.allowed.contains("window:minimize"));        // not a default
  EXPECT_FALSE(rule.allowed.contains("deep-link:get-current"));  // not a core module
  EXPECT_TRUE(rule.denied.empty());
}

TEST(AccessControl, NoGrantsRefuseEveryCommandFromEveryOrigin) {
  // With no capabilities the answer must be a refusal even for the built-in origins, so access
  // comes from a grant and not from where the page was loaded.
  AccessTable none = resolve({});
  for (const std::string& command : all_commands()) {
    for (const char* origin :
         {"app://localhost", "http://app.localhost", "https://app.talvernfunded.com", "null"}) {
      EXPECT_FALSE(is_allowed(none, "main", "main", origin, command)) << command << " " << origin;
    }
  }
  // A name that no module defines gets a plain refusal as well, not an error.
  EXPECT_FALSE(is_allowed(none, "main", "main", "app://localhost", "no-such:command"));
}

TEST(AccessControl, GrantAppliesOnlyWhereItSays) {
  // The flag before the origin list decides whether built-in pages are covered. It is false here,
  // so the listed remote origin is the only one granted.
  AccessTable t = resolve({Capability{"remote-main",
                                      {"main"},
                                      {"main"},
                                      false,
                                      {"https://app.example.com"},
                                      {"window:allow-minimize"}}});
  // The first row matches the grant in full, and each later row changes one thing about it: the
  // command, the window or the origin. The origin is compared with its port, so 8443 makes it
  // another one.
  struct Case {
    const char* window;
    const char* origin;
    const char* command;
    bool allowed;
  } cases[] = {
      {"main", "https://app.example.com", "window:minimize", true},
      {"main", "https://app.example.com", "window:maximize", false},       // not granted
      {"other", "https://app.example.com", "window:minimize", false},      // other window
      {"main", "https://app.example.com:8443", "window:minimize", false},  // other origin
      {"main", "https://evil.example.com", "window:minimize", false},
      {"main", "app://localhost", "window:minimize", false},  // local not granted
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_allowed(t, c.window, "main", c.origin, c.command), c.allowed)
        << c.window << " " << c.origin << " " << c.command;
  }
}

TEST(AccessControl, LocalGrantsCoverBuiltinOriginsAndDenyWins) {
  // Window "main" matches both capabilities and "other" matches the first alone, so the same
  // command is refused in one and allowed in the other.
  AccessTable t = resolve({
      Capability{"local", {"*"}, {"*"}, true, {}, {"window:default", "window:allow-minimize"}},
      Capability{"no-min", {"main"}, {"*"}, true, {}, {"window:deny-minimize"}},
  });
  EXPECT_TRUE(is_allowed(t, "other", "other", "app://localhost", "window:minimize"));
  EXPECT_TRUE(is_allowed(t, "other", "other", "http://app.localhost", "window:is-maximized"));
  EXPECT_FALSE(is_allowed(t, "main", "main", "app://localhost", "window:minimize"));
  // The deny removes the one command it names; what the other capability grants to the same window
  // stays.
  EXPECT_TRUE(is_allowed(t, "main", "main", "app://localhost", "window:is-maximized"));
  // A window pattern of "*" does not widen the origins: a local grant stops at built-in pages.
  EXPECT_FALSE(is_allowed(t, "other", "other", "https://app.example.com", "window:is-maximized"));
}

TEST(AccessControl, UnknownPermissionIsAnError) {
  // The misspelt name must make the whole resolution fail, so that a typing error in a
  // configuration is noticed rather than silently granting less.
  Result<AccessTable> t = resolve_access(
      {Capability{"typo", {"*"}, {"*"}, true, {}, {"window:allow-minimise"}}}, catalogue());
  ASSERT_FALSE(t.ok());
  EXPECT_NE(t.error().message.find("window:allow-minimise"), std::string::npos);
}

TEST(AccessControl, SetsMayNestAndRepeatWithoutLooping) {
  // The two sets name each other, so a resolver that followed them blindly would never return.
  // Starting at "a:set2", the command is reachable only through "a:set1", so stopping at the first
  // nested set would lose it.
  std::vector<Permission> c{
      {"a:allow-x", "", {"a:x"}, {}, {}},
      {"a:set1", "", {}, {}, {"a:set2", "a:allow-x"}},
      {"a:set2", "", {}, {}, {"a:set1"}},
  };
  Result<AccessTable> t = resolve_access({Capability{"c", {"*"}, {"*"}, true, {}, {"a:set2"}}}, c);
  ASSERT_TRUE(t.ok());
  EXPECT_TRUE(is_allowed(t.value(), "w", "w", "app://localhost", "a:x"));
}

// The door itself: the gate decides before any handler runs.
class Dispatch : public ::testing::Test {
 protected:
  // The handler leaves traces in the fixture through the captured this, so each test can tell
  // whether it ran and what it was given. It is the only command in the table.
  void SetUp() override {
    table.add(Command{
        "window:minimize", "",
        [this](const CommandContext& ctx, const nlohmann::json& given) -> Result<nlohmann::json> {
          ran = true;
          seen_origin = ctx.origin;
          return nlohmann::json{{"echo", given}};
        }});
  }
  Result<nlohmann::json> call(const AccessTable& access, const char* command, const char* origin) {
    AppHandle app(state);
    CommandContext ctx{app, Window{{}}, origin};
    // The access table is passed per call, so one registered command can be tried under different
    // grants.
    return dispatch_command(access, table, ctx, BridgeCall{"main", command, args});
  }
  std::shared_ptr<AppState> state = std::make_shared<AppState>();
  CommandTable table;
  nlohmann::json args = nlohmann::json{{"n", 1}};
  bool ran = false;
  std::string seen_origin;
};

TEST_F(Dispatch, RefusedCommandNeverRunsAndSaysNotAllowed) {
  Result<nlohmann::json> r = call(resolve({}), "window:minimize", "app://localhost");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "command window:minimize not allowed");
  // The error text alone would not show this: a handler that ran before the refusal would already
  // have had its effect.
  EXPECT_FALSE(ran);
}

TEST_F(Dispatch, GrantedCommandRunsWithTheSendersOrigin) {
  // Window{{}} has no label; a grant for every window covers it.
  AccessTable t = resolve({Capability{"c", {"*"}, {"*"}, true, {}, {"window:allow-minimize"}}});
  Result<nlohmann::json> r = call(t, "window:minimize", "app://localhost");
  ASSERT_TRUE(r.ok()) << r.error().message;
  EXPECT_TRUE(ran);
  EXPECT_EQ(seen_origin, "app://localhost");
  // The echo shows that the arguments reach the handler unchanged and that its result comes back
  // as the answer.
  EXPECT_EQ(r.value(), (nlohmann::json{{"echo", {{"n", 1}}}}));
}

TEST_F(Dispatch, GrantedButUndefinedCommandIsRefusedTheSameWay) {
  // Access is granted here but the fixture's table holds no such command. The reply has the same
  // wording as a refusal, so a page cannot tell an undefined command from a forbidden one.
  AccessTable t = resolve({Capability{"c", {"*"}, {"*"}, true, {}, {"window:allow-maximize"}}});
  Result<nlohmann::json> r = call(t, "window:maximize", "app://localhost");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "command window:maximize not allowed");
}

}  // namespace
}  // namespace shell
