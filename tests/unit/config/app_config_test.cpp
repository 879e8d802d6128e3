/*
 * Pins the values of the application record that build_app_config() produces. The record is built
 * once, on first use, and shared read-only by the tests, so they can run in any order. If building
 * fails, the test that asked first reports the error, and later ones compare against a default
 * record; look at the first failure before the rest.
 */
#include "config/build_app_config.h"

#include <gtest/gtest.h>

namespace {

const shell::AppConfig& record() {
  static const shell::AppConfig config = [] {
    auto built = orvane::config::build_app_config();
    EXPECT_TRUE(built.ok()) << built.error().message;
    return built.ok() ? std::move(built).value() : shell::AppConfig{};
  }();
  return config;
}

TEST(AppConfig, NamesAndVersion) {
  const auto& c = record();
  EXPECT_EQ(c.product_name, "Talvern Funded");
  EXPECT_EQ(c.version, "1.0.0");
  EXPECT_EQ(c.identifier, "com.talvernfunded.terminal");
  EXPECT_EQ(c.package.name, "Talvern Funded");
  EXPECT_EQ(c.package.version.major, 1u);
  EXPECT_EQ(c.package.version.minor, 0u);
  EXPECT_EQ(c.package.version.patch, 0u);
  EXPECT_EQ(c.package.version.pre_release, "");
  EXPECT_EQ(c.package.version.build, "");
  EXPECT_TRUE(c.package.authors.empty());
  EXPECT_EQ(c.package.description, "Orvane Trader: trading platforma Talvern Markets");
  EXPECT_EQ(c.package.package_name, "orvane-trader");
}

TEST(AppConfig, SecuritySettingsGrantNothing) {
  const auto& c = record();
  // Checks that no policy is set at all, which is not the same as one set to an empty string.
  EXPECT_FALSE(c.content_security_policy.has_value());
  EXPECT_FALSE(c.freeze_prototype);
  EXPECT_FALSE(c.with_global_api);
  EXPECT_TRUE(c.capabilities.empty());
}

TEST(AppConfig, OnlyTheDeepLinkServiceHasSettingsWithTheOneScheme) {
  const auto& c = record();
  // ASSERT, because the lookup below is dereferenced. The size check also catches settings added
  // for another service.
  ASSERT_EQ(c.service_settings.size(), 1u);
  auto it = c.service_settings.find("deep-link");
  ASSERT_NE(it, c.service_settings.end());
  // Compared as parsed JSON: spacing does not matter, but an extra key or a second scheme fails.
  EXPECT_EQ(it->second, nlohmann::json::parse(R"({"desktop": {"schemes": ["talvernfunded"]}})"));
}

TEST(AppConfig, ContentAndIcon) {
  const auto& c = record();
  ASSERT_EQ(c.builtin_content.size(), 1u);
  EXPECT_EQ(c.builtin_content[0].path, "/index.html");
  EXPECT_FALSE(c.builtin_content[0].brotli.empty());
  EXPECT_EQ(c.default_window_icon.width, 32u);
  EXPECT_EQ(c.default_window_icon.height, 32u);
  // 32 x 32 pixels at 4 bytes each (RGBA) make 4096 bytes.
  EXPECT_EQ(c.default_window_icon.rgba.size(), 4096u);
}

// The shell generates the catalogue from the commands it registers (its tests pin the contents);
// a record that brought one would replace it.
TEST(AppConfig, LeavesThePermissionCatalogueToTheShell) {
  EXPECT_TRUE(record().permission_catalogue.empty());
}

}  // namespace
