// The opener service for real: GIO launches a recording program registered as the default
// handler of https and mailto in a private XDG home.
#include "opener/opener_service.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "support/temp_xdg_home.h"
#include "app_state.h"
#include "support/call_command.h"

namespace {

namespace fs = std::filesystem;
using testing_xdg::TempXdgHome;

// Bound during static initialization, before a test makes GIO look for applications.
const TempXdgHome& xdg = TempXdgHome::instance();

// The one place that fixes a recorder's path: it is where the script is written, what the Exec
// line runs and where the test waits for a record.
fs::path recorder_for(const std::string& name) { return xdg.root / "bin" / name; }

// Both entries exist before GIO first looks at the applications directory.
void install_recorders() {
  const std::pair<const char*, const char*> handlers[] = {
      {"web-recorder", "x-scheme-handler/https"}, {"mail-recorder", "x-scheme-handler/mailto"}};
  fs::create_directories(xdg.data_home / "applications");
  for (auto [name, type] : handlers) {
    testing_xdg::write_recorder(recorder_for(name));
    std::ofstream(xdg.data_home / "applications" / (std::string(name) + ".desktop"))
        << "[Desktop Entry]\nType=Application\nName=" << name
        << "\nExec=" << recorder_for(name).string() << " %u\nMimeType=" << type << ";\n";
  }
  // A second loop, because g_desktop_app_info_new makes GIO read the directory. Looking up the
  // first entry inside the loop above would do so before the second one was written.
  for (auto [name, type] : handlers) {
    g_autoptr(GDesktopAppInfo) info =
        g_desktop_app_info_new((std::string(name) + ".desktop").c_str());
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(g_app_info_set_as_default_for_type(G_APP_INFO(info), type, nullptr));
  }
}

shell::Result<nlohmann::json> call(shell::opener::OpenerService& service, shell::AppHandle& app,
                                   const std::string& name, const nlohmann::json& args) {
  return testing_commands::call_command(service, app, name, args);
}

TEST(OpenerService, OpensWebAndMailUrlsWithTheDefaultHandler) {
  // Needed in this test only; the other one expects refusals, so nothing should be launched there.
  install_recorders();
  shell::opener::OpenerService opener;
  auto state = std::make_shared<shell::AppState>();
  auto app = state->handle();
  ASSERT_TRUE(opener.start(app).ok());

  // Opened through the C++ method, while the mail URL below goes through the bridge command, so
  // both ways in are covered with a real launch.
  auto opened = opener.open_url("HTTPS://Example.com/a b?c=1");
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  // The handler is a separate process that may still be starting when open_url returns, so its
  // record is waited for, up to ten seconds.
  auto record =
      testing_xdg::wait_for_record(recorder_for("web-recorder"), std::chrono::seconds(10));
  ASSERT_TRUE(record);
  // The handler gets the normalized URL and not the text passed in: scheme and host are lowercase
  // and the space in the path has become %20.
  EXPECT_EQ(*record, "1\nhttps://example.com/a%20b?c=1\n");

  auto mail = call(opener, app, "opener:open-url", {{"url", "mailto:support@example.com"}});
  ASSERT_TRUE(mail.ok()) << mail.error().message;
  record = testing_xdg::wait_for_record(recorder_for("mail-recorder"), std::chrono::seconds(10));
  ASSERT_TRUE(record);
  EXPECT_EQ(*record, "1\nmailto:support@example.com\n");
}

TEST(OpenerService, RefusesOtherUrlsAndBadArguments) {
  shell::opener::OpenerService opener;
  auto state = std::make_shared<shell::AppState>();
  auto app = state->handle();
  ASSERT_TRUE(opener.start(app).ok());
  for (const char* url :
       {"file:///etc/passwd", "javascript:alert(1)", "talvernfunded://x", "relative/path", ""}) {
    // The method and the command must agree on each refusal.
    EXPECT_FALSE(opener.open_url(url).ok()) << url;
    EXPECT_FALSE(call(opener, app, "opener:open-url", {{"url", url}}).ok()) << url;
  }
  // Arguments that are null, an array, an object with a number for url, and an object with the
  // wrong key. None has a "path" either, so the same four also serve the two path commands.
  const nlohmann::json bad[] = {nullptr,
                                nlohmann::json::array({"https://example.com/"}),
                                {{"url", 5}},
                                {{"href", "https://example.com/"}}};
  for (const auto& args : bad) {
    EXPECT_FALSE(call(opener, app, "opener:open-url", args).ok()) << args.dump();
    EXPECT_FALSE(call(opener, app, "opener:open-path", args).ok()) << args.dump();
    EXPECT_FALSE(call(opener, app, "opener:reveal-item-in-dir", args).ok()) << args.dump();
  }
  // Here the argument has the right shape, so the refusal comes from the path being relative.
  EXPECT_FALSE(call(opener, app, "opener:open-path", {{"path", "relative.txt"}}).ok());
  std::vector<std::string> names;
  for (const auto& c : opener.commands()) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"opener:open-url", "opener:open-path",
                                             "opener:reveal-item-in-dir"}));
}

}  // namespace
