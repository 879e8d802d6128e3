/*
 * Fills the application's configuration record from the compiled-in identity constants, the
 * embedded assets and the grants. The version is parsed first, so a malformed one returns its
 * error before any field is filled; no later step here returns an error.
 */
#include "config/build_app_config.h"

#include <string>
#include <utility>

#include "config/builtin_assets.h"
#include "config/default_icon.h"
#include "config/grants.h"
#include "config/identity.h"
#include "config/semver.h"

namespace orvane::config {
namespace {

nlohmann::json deep_link_settings() {
  // Gives {"desktop": {"schemes": ["talvernfunded"]}}; the explicit array() keeps the single
  // scheme a list.
  return {{"desktop", {{"schemes", nlohmann::json::array({std::string(kDeepLinkScheme)})}}}};
}

}  // namespace

shell::Result<shell::AppConfig> build_app_config() {
  auto parsed = parse_semantic_version(kVersion);
  if (!parsed) return parsed.error();

  shell::AppConfig config;
  config.product_name = std::string(kProductName);
  config.version = std::string(kVersion);
  config.identifier = std::string(kIdentifier);
  config.content_security_policy = std::nullopt;
  config.freeze_prototype = false;
  config.with_global_api = false;
  config.capabilities = capabilities();
  config.service_settings.emplace("deep-link", deep_link_settings());

  config.package.name = std::string(kProductName);
  // The parsed form of the same kVersion whose text went into config.version, so the two agree.
  config.package.version = std::move(parsed).value();
  config.package.authors = {};
  config.package.description = std::string(kDescription);
  config.package.package_name = std::string(kPackageName);

  config.builtin_content = builtin_content();
  config.default_window_icon = default_window_icon();
  config.window_icon_other_sizes = window_icon_other_sizes();
  return config;
}

}  // namespace orvane::config
