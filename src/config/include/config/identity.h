// Who the application is: the names and version compiled into this build.
#pragma once

#include <string_view>

namespace orvane::config {

inline constexpr std::string_view product_name = "Talvern Funded";
inline constexpr std::string_view version = "1.0.0";
// Selects the brand and names everything per-user: instance lock, scheme registration, files.
inline constexpr std::string_view identifier = "com.talvernfunded.terminal";
inline constexpr std::string_view description = "Orvane Trader: trading platforma Talvern Markets";
// Also the executable's name.
inline constexpr std::string_view package_name = "orvane-trader";
// The URL scheme registered for deep links: the funded brand's slug.
inline constexpr std::string_view deep_link_scheme = "talvernfunded";

}  // namespace orvane::config
