// The application record the shell runs with: built once at start-up, immutable afterwards.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace shell {

struct SemanticVersion {
  unsigned major = 0;
  unsigned minor = 0;
  unsigned patch = 0;
  std::string pre_release;  // empty: none
  std::string build;        // empty: none
};

struct PackageInfo {
  std::string name;
  SemanticVersion version;
  std::vector<std::string> authors;
  std::string description;
  std::string package_name;
};

// One file of built-in content, kept Brotli-compressed in the binary.
struct BuiltinAsset {
  std::string path;       // "/index.html"
  std::string mime_type;  // "text/html"
  std::span<const std::uint8_t> brotli;
};

struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, row-major
};

// A named permission: which bridge commands it allows or denies.
struct Permission {
  std::string identifier;  // "window:allow-minimize"
  std::string description;
  std::vector<std::string> allow;  // command names
  std::vector<std::string> deny;
  // A permission set ("window:default", "core:default"): the identifiers of the permissions it
  // groups, expanded when grants are resolved.
  std::vector<std::string> permissions;
};

// A grant: the permissions given to pages in the named windows/web views and origins.
struct Capability {
  std::string identifier;
  std::vector<std::string> windows;      // window labels, "*" for all
  std::vector<std::string> webviews;     // web-view labels, "*" for all
  bool local = true;                     // built-in content origin
  std::vector<std::string> remote_urls;  // origins such as "https://host"; exact match
  std::vector<std::string> permissions;  // Permission identifiers
};

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::optional<std::string> content_security_policy;
  bool freeze_prototype = false;
  bool with_global_api = false;
  std::vector<Capability> capabilities;
  // Settings of companion services, by service name ("deep-link").
  std::map<std::string, nlohmann::json, std::less<>> service_settings;
  PackageInfo package;
  std::vector<BuiltinAsset> builtin_content;
  RgbaImage default_window_icon;
  // The default icon at other sizes, offered beside it so docks and switchers need not scale.
  std::vector<RgbaImage> window_icon_other_sizes;
  std::vector<Permission> permission_catalogue;
};

}  // namespace shell
