// The three brands this program knows, as constant records, and the choice of one from the
// bundle identifier.
#pragma once

#include <span>
#include <string_view>

namespace orvane::policy {

// One brand's native-side data. Texts are compared byte for byte, as stored. The records are
// static and never copied: hold a reference, valid for the whole run.
struct BrandProfile {
  std::string_view display_name;  // the main window's title
  std::string_view slug;          // lower-case letters; also the scheme of the brand's deep links
  std::string_view primary_host;  // host of the brand's web application
  std::span<const std::string_view> allowed_hosts;           // first entry is primary_host
  std::span<const std::string_view> allowed_parent_domains;  // strict subdomains allowed
};

// The funded brand ("com.talvernfunded.terminal"), Norvue ("app.norvue.desktop"), and the
// default brand chosen for every other identifier.
const BrandProfile& funded_profile() noexcept;
const BrandProfile& norvue_profile() noexcept;
const BrandProfile& default_profile() noexcept;

// Exact, case-sensitive match on the whole identifier; anything else gives the default profile.
const BrandProfile& brand_for_identifier(std::string_view identifier) noexcept;

}  // namespace orvane::policy
