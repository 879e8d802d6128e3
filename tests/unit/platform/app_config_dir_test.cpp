/*
 * Checks how app_config_dir picks the per-user configuration folder from an application id and two
 * environment values. The values are passed as arguments, so the table covers unset and odd
 * settings without touching the process environment.
 */
#include "posix/app_config_dir_posix.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace shell {
namespace {

TEST(AppConfigDir, ConfigHomeThenHome) {
  struct Case {
    const char* id;
    const char* xdg;
    const char* home;
    std::optional<std::string> path;
  };
  // An absolute configuration home wins. If it is unset, empty or relative, the home folder plus
  // ".config" is used, and if that is not absolute either there is no path. The id must be one
  // plain path component: a slash, ".", ".." or nothing is refused even with good folders, while
  // "..hidden" is an ordinary name.
  const std::vector<Case> cases = {
      {"com.talvernfunded.terminal", "/x/cfg", "/home/u", "/x/cfg/com.talvernfunded.terminal"},
      {"com.talvernfunded.terminal", nullptr, "/home/u",
       "/home/u/.config/com.talvernfunded.terminal"},
      {"com.talvernfunded.terminal", "", "/home/u", "/home/u/.config/com.talvernfunded.terminal"},
      {"com.talvernfunded.terminal", "relative/cfg", "/home/u",
       "/home/u/.config/com.talvernfunded.terminal"},
      {"com.talvernfunded.terminal", nullptr, nullptr, std::nullopt},
      {"com.talvernfunded.terminal", nullptr, "relative-home", std::nullopt},
      {"a/b", "/x", "/home/u", std::nullopt},
      {"..", "/x", "/home/u", std::nullopt},
      {".", "/x", "/home/u", std::nullopt},
      {"", "/x", "/home/u", std::nullopt},
      {"..hidden", "/x", "/home/u", "/x/..hidden"},
  };
  for (const Case& c : cases) {
    // A null pointer cannot be appended to a string, so an unset value gets a word of its own.
    SCOPED_TRACE(std::string(c.id) + " " + (c.xdg ? c.xdg : "(unset)"));
    const auto path = app_config_dir(c.id, c.xdg, c.home);
    ASSERT_EQ(path.has_value(), c.path.has_value());
    if (path) {
      EXPECT_EQ(path->string(), *c.path);
    }
  }
  // The explicit length keeps the NUL, which would otherwise cut the id down to "a" and make it
  // acceptable.
  EXPECT_FALSE(app_config_dir(std::string_view("a\0b", 3), "/x", "/h").has_value());
}

}  // namespace
}  // namespace shell
