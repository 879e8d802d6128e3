/*
 * Exercises answer_bridge_request, which stands between a page's message and the host's commands.
 * It first needs a well-formed message, then a sender whose origin matches that of the page the
 * view has committed, and only then passes the call to the host, whose answer or error goes back
 * to the page. A fake host records the calls that get through, so the tests can see both the reply
 * and whether anything was forwarded.
 */
#include "bridge_page.h"

#include <gtest/gtest.h>

#include "support/fake_backend_host.h"
#include "support/scripted_window.h"

namespace shell {
namespace {

using nlohmann::json;
using testing::FakeBackendHost;
using testing_windows::ScriptedWindow;

TEST(BridgeRequest, OnlyAWellFormedRequestFromTheCommittedPageReachesTheCommand) {
  struct Case {
    const char* what;
    json message;
    const char* sender;     // the sending document's origin, as the transport names it
    const char* committed;  // the page the view shows
    const char* error;      // nullptr: the command ran, with `args`
    json args;
  };
  // Shared by the rows that vary only the origins, so their outcome cannot depend on the message.
  const json version = {{"cmd", "app:version"}, {"args", {{"full", true}}}};
  // Origins are compared with scheme, host and port, while the committed page's path and query do
  // not count. An opaque "null" sender is refused even when the page is opaque as well, since two
  // such origins cannot be shown to be the same.
  const Case cases[] = {
      {"from the page",
       version,
       "https://app.example.com",
       "https://app.example.com/trade?x=1",
       nullptr,
       {{"full", true}}},
      {"without arguments",
       {{"cmd", "app:version"}},
       "https://app.example.com",
       "https://app.example.com/",
       nullptr,
       nullptr},
      {"not an object", json::array({"app:version"}), "https://app.example.com",
       "https://app.example.com/", "malformed bridge request", nullptr},
      {"no command",
       {{"args", 1}},
       "https://app.example.com",
       "https://app.example.com/",
       "malformed bridge request",
       nullptr},
      {"a command that is no name",
       {{"cmd", 5}},
       "https://app.example.com",
       "https://app.example.com/",
       "malformed bridge request",
       nullptr},
      {"from the document being replaced", version, "https://app.example.com",
       "https://other.example.net/", "command app:version not allowed", nullptr},
      {"another port", version, "https://app.example.com", "https://app.example.com:8443/",
       "command app:version not allowed", nullptr},
      {"no sender named", version, "", "https://app.example.com/",
       "command app:version not allowed", nullptr},
      {"an opaque page", version, "null", "about:blank", "command app:version not allowed",
       nullptr},
      {"nothing committed", version, "null", "", "command app:version not allowed", nullptr},
      {"built-in content",
       version,
       "app://localhost",
       "app://localhost/index.html",
       nullptr,
       {{"full", true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new host for each row keeps bridge_calls to that row's own calls, which the checks for
    // none and exactly one rely on.
    FakeBackendHost host;
    auto window = std::make_shared<ScriptedWindow>("main");
    Result<json> answer = answer_bridge_request(host, window, c.message, c.sender, c.committed);
    if (c.error != nullptr) {
      ASSERT_FALSE(answer);
      EXPECT_EQ(answer.error().message, c.error);
      // A refused request must not reach the host at all, whatever the error says.
      EXPECT_TRUE(host.bridge_calls.empty());
      continue;
    }
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer.value(), "done");
    ASSERT_EQ(host.bridge_calls.size(), 1u);
    EXPECT_EQ(host.bridge_calls[0].label, "main");
    EXPECT_EQ(host.bridge_calls[0].origin, c.sender);
    EXPECT_EQ(host.bridge_calls[0].command, "app:version");
    // A message without "args" arrives as JSON null, not as an empty object.
    EXPECT_EQ(host.bridge_calls[0].args, c.args);
  }
}

TEST(BridgeRequest, TheCommandsRefusalIsThePagesError) {
  FakeBackendHost host;
  // Replaces the fake's usual "done" answer with a refusal. Sender and page agree here, so the
  // error can only be the host's, and it must arrive word for word.
  host.answer = [](const FakeBackendHost::BridgeCall& call) -> Result<json> {
    return Error{"command " + call.command + " not allowed"};
  };
  auto window = std::make_shared<ScriptedWindow>("main");
  Result<json> answer =
      answer_bridge_request(host, window, {{"cmd", "window:close"}}, "https://app.example.com",
                            "https://app.example.com/");
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().message, "command window:close not allowed");
}

}  // namespace
}  // namespace shell
