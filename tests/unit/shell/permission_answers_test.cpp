/*
 * Checks that permission answers and the zoom level take effect at once and are found again by a
 * later object reading the same file. Each fixture test gets an empty folder, and building a
 * second object on the same path stands for the next run of the program. Without a path both
 * classes still work but have nowhere to write. The plain tests cover the helpers that turn a page
 * address into an origin, an origin into a host, and a query name into a permission.
 */
#include "permission_answers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "settings_file.h"
#include "zoom_setting.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

// A settings folder of the test's own.
class SettingsFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel runs apart and the test name keeps tests of one run apart.
    dir_ = fs::temp_directory_path() /
           ("orvane-window-settings-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was cut short may have left a folder of the same name, and old files would break
    // the "no file yet" checks.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path file(const char* name) const { return dir_ / name; }
  static std::string text_of(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_;
};

// Looks at the host name only, so another port or scheme of this host is still the window's own
// page, though a different origin with its own answer.
bool own(const Url& url) { return url.get_hostname() == "app.example.com"; }

using PermissionAnswersTest = SettingsFolder;

TEST_F(PermissionAnswersTest, TheMainFramesPageDecidesWithTheAnswersOfEarlierRuns) {
  // Written before the answers object is built, so that it finds the file as an earlier run would
  // have left it.
  ASSERT_TRUE(write_settings_file(file("p.json"), R"({
    "https://app.example.com": {"notifications": "allow"},
    "https://app.example.com:8443": {"notifications": "deny"},
    "https://other.example.net": {"notifications": "allow"}})"));
  PermissionAnswers answers(file("p.json"), own);
  struct Case {
    PagePermission permission;
    const char* page;
    PermissionVerdict verdict;
  };
  // The whole origin is the key: port 8443 has its own "deny", and the http page finds no answer
  // and is asked. An address without a usable origin is denied.
  const Case cases[] = {
      {PagePermission::notifications, "https://app.example.com/trade", PermissionVerdict::allow},
      {PagePermission::notifications, "https://app.example.com:8443/", PermissionVerdict::deny},
      {PagePermission::notifications, "http://app.example.com/", PermissionVerdict::ask},
      // Not the window's own page: its remembered "allow" counts for nothing.
      {PagePermission::notifications, "https://other.example.net/", PermissionVerdict::deny},
      {PagePermission::camera, "https://app.example.com/", PermissionVerdict::deny},
      {PagePermission::notifications, "", PermissionVerdict::deny},
      {PagePermission::notifications, "about:blank", PermissionVerdict::deny},
  };
  for (const Case& c : cases) EXPECT_EQ(answers.verdict(c.permission, c.page), c.verdict) << c.page;

  // Only the window's own origins go to the engine ahead of the page's asking.
  const PermissionAnswers::Known known = answers.own_answers();
  EXPECT_EQ(known.allowed, std::vector<std::string>{"https://app.example.com"});
  EXPECT_EQ(known.refused, std::vector<std::string>{"https://app.example.com:8443"});
}

TEST_F(PermissionAnswersTest, APromptsAnswerHoldsNowAndInTheNextRun) {
  {
    PermissionAnswers answers(file("p.json"), own);  // no file yet
    EXPECT_EQ(answers.verdict(PagePermission::notifications, "https://app.example.com/"),
              PermissionVerdict::ask);
    // The path and query are cut off first, so the answer covers every page of the origin, as the
    // lookup with another path shows.
    answers.remember(prompt_origin("https://app.example.com/trade?x=1"), true);
    answers.remember("", false);  // a page with no origin: nothing to keep
    EXPECT_EQ(answers.verdict(PagePermission::notifications, "https://app.example.com/"),
              PermissionVerdict::allow);
  }
  PermissionAnswers next_run(file("p.json"), own);
  EXPECT_EQ(next_run.verdict(PagePermission::notifications, "https://app.example.com/x"),
            PermissionVerdict::allow);
  // A later answer replaces the earlier one, both in the object and in the file.
  next_run.remember("https://app.example.com", false);  // changed their mind
  EXPECT_EQ(PermissionAnswers(file("p.json"), own)
                .verdict(PagePermission::notifications, "https://app.example.com/"),
            PermissionVerdict::deny);

  // Without a settings folder the answer holds for this run only.
  PermissionAnswers unkept(std::nullopt, own);
  unkept.remember("https://app.example.com", true);
  EXPECT_EQ(unkept.verdict(PagePermission::notifications, "https://app.example.com/"),
            PermissionVerdict::allow);
}

TEST(PermissionPrompt, NamesTheOriginAndItsHost) {
  // The port stays in the origin but is left out of the host name. Text that does not parse gives
  // an empty origin, which remember ignores.
  EXPECT_EQ(prompt_origin("https://app.example.com:8443/trade?x=1#y"),
            "https://app.example.com:8443");
  EXPECT_EQ(prompt_origin("not a url"), "");
  EXPECT_EQ(prompt_host("https://app.example.com:8443"), "app.example.com");
  EXPECT_EQ(prompt_host(""), "");
}

TEST(PermissionQuery, NamesOfThePermissionsApi) {
  EXPECT_EQ(permission_of_query_name("notifications"), PagePermission::notifications);
  EXPECT_EQ(permission_of_query_name("geolocation"), PagePermission::geolocation);
  EXPECT_EQ(permission_of_query_name("camera"), PagePermission::camera);
  EXPECT_EQ(permission_of_query_name("microphone"), PagePermission::microphone);
  EXPECT_EQ(permission_of_query_name("clipboard-read"), PagePermission::clipboard_read);
  // Names are matched exactly, including case; an unknown name becomes "other", which is refused
  // without a prompt.
  EXPECT_EQ(permission_of_query_name("Notifications"), PagePermission::other);
  EXPECT_EQ(permission_of_query_name("midi"), PagePermission::other);
}

using ZoomSettingTest = SettingsFolder;

// A key moves the level by 0.1 from the one the view reports, not from the remembered one. Results
// stay between 0.5 and 3.0, so zooming in from 40.0 gives 3.0.
TEST_F(ZoomSettingTest, ZoomKeysStepFromTheViewsLevelAndTheLevelIsKept) {
  ZoomSetting zoom(file("z.json"));
  EXPECT_EQ(zoom.remembered(), std::nullopt);
  struct Case {
    KeyAction action;
    double current;
    // Empty means that the key is not a zoom key. A zoom key at the limit still returns a level.
    std::optional<double> level;
  };
  const Case cases[] = {
      {KeyAction::zoom_in, 1.0, 1.1},         {KeyAction::zoom_out, 1.0, 0.9},
      {KeyAction::zoom_reset, 2.5, 1.0},      {KeyAction::zoom_in, 3.0, 3.0},
      {KeyAction::zoom_out, 0.5, 0.5},        {KeyAction::zoom_in, 40.0, 3.0},  // made safe
      {KeyAction::reload, 1.0, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<double> before = zoom.remembered();
    const std::optional<double> level = zoom.after_key(c.action, c.current);
    ASSERT_EQ(level.has_value(), c.level.has_value());
    if (!level) {
      EXPECT_EQ(zoom.remembered(), before);  // not a zoom: nothing written
      continue;
    }
    // The level comes from floating-point steps, so it is compared with a tolerance; the value
    // read back from the file must match exactly.
    EXPECT_NEAR(*level, *c.level, 1e-9);
    // A new window (or the next run) starts at it.
    EXPECT_EQ(ZoomSetting(file("z.json")).remembered(), level);
  }
  // No folder: the key still zooms, nothing is kept.
  ZoomSetting unkept(std::nullopt);
  EXPECT_TRUE(unkept.after_key(KeyAction::zoom_in, 1.0).has_value());
  EXPECT_EQ(unkept.remembered(), std::nullopt);
}

}  // namespace
}  // namespace shell
