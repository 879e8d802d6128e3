/*
 * Parses a version by cutting parts off its end: build metadata, then pre-release, then exactly
 * three numbers from what is left. Each part is checked as it is cut, and the first bad one
 * returns an error quoting the whole input.
 */
#include "config/semver.h"

#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

namespace orvane::config {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// True for an empty string too, so both callers rule that out first.
bool all_digits(std::string_view s) {
  for (char c : s) {
    if (!is_digit(c)) return false;
  }
  return true;
}

// "0" or a number without leading zeros that fits in unsigned.
std::optional<unsigned> numeric_identifier(std::string_view s) {
  if (s.empty() || !all_digits(s) || (s.size() > 1 && s.front() == '0')) return std::nullopt;
  unsigned value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // from_chars reports a number too large for unsigned through ec, so it is refused and not
  // wrapped.
  if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// Dot-separated, non-empty identifiers of [0-9A-Za-z-]; numeric pre-release identifiers may not
// have leading zeros (build identifiers may).
bool valid_identifiers(std::string_view s, bool pre_release) {
  // Reached with an empty string when nothing follows the sign, as in "1.0.0-" or "1.0.0+".
  if (s.empty()) return false;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = s.find('.', start);
    std::string_view part = s.substr(start, dot == std::string_view::npos ? s.npos : dot - start);
    // Catches "a..b" and also "a.", where the last search starts at the end of the string.
    if (part.empty()) return false;
    for (char c : part) {
      if (!is_identifier_char(c)) return false;
    }
    // "rc.01" fails here, while "rc.0" and "rc.0a" pass.
    if (pre_release && all_digits(part) && part.size() > 1 && part.front() == '0') return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

shell::Error invalid(std::string_view text, std::string_view why) {
  return shell::Error{"invalid version \"" + std::string(text) + "\": " + std::string(why)};
}

}  // namespace

shell::Result<shell::SemanticVersion> parse_semantic_version(std::string_view text) {
  std::string_view rest = text;
  std::string_view build;
  // The plus is cut off before the dash is looked for, since build metadata may hold dashes:
  // "1.0.0+a-b" has no pre-release.
  if (auto plus = rest.find('+'); plus != std::string_view::npos) {
    build = rest.substr(plus + 1);
    rest = rest.substr(0, plus);
    if (!valid_identifiers(build, false)) return invalid(text, "bad build metadata");
  }
  std::string_view pre;
  // The first dash splits, so "1.0.0-rc-1" has the pre-release "rc-1".
  if (auto dash = rest.find('-'); dash != std::string_view::npos) {
    pre = rest.substr(dash + 1);
    rest = rest.substr(0, dash);
    if (!valid_identifiers(pre, true)) return invalid(text, "bad pre-release");
  }

  unsigned parts[3] = {};
  for (int i = 0; i < 3; ++i) {
    std::size_t dot = rest.find('.');
    bool last = i == 2;
    if (last != (dot == std::string_view::npos)) {
      return invalid(text, "expected MAJOR.MINOR.PATCH");
    }
    auto number = numeric_identifier(rest.substr(0, dot));
    if (!number) return invalid(text, "bad number");
    parts[i] = *number;
    rest = last ? std::string_view{} : rest.substr(dot + 1);
  }

  shell::SemanticVersion version;
  version.major = parts[0];
  version.minor = parts[1];
  version.patch = parts[2];
  version.pre_release = std::string(pre);
  version.build = std::string(build);
  return version;
}

}  // namespace orvane::config
