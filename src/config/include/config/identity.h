// Who the application is: the names and version compiled into this build.
#pragma once

#include <string_view>

namespace orvane::config {

inline constexpr std::string_view kProductName = "Talvern Funded";
inline constexpr std::string_view kVersion = "1.0.0";
// Selects the brand and names everything per-user: instance lock, scheme registration, files.
inline constexpr std::string_view kIdentifier = "com.talvernfunded.terminal";
inline constexpr std::string_view kDescription = "Orvane Trader: trading platforma Talvern Markets";
// Also the executable's name.
inline constexpr std::string_view kPackageName = "orvane-trader";
// The URL scheme registered for deep links: the funded brand's slug.
inline constexpr std::string_view kDeepLinkScheme = "talvernfunded";

}  // namespace orvane::config
