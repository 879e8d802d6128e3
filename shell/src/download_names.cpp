#include "download_names.h"

#include <algorithm>
#include <cctype>

namespace shell {
namespace {

constexpr std::size_t kMaxNameBytes = 200;      // leaves room for the partial name's additions
constexpr std::size_t kMaxExtensionBytes = 32;  // longer, it is no extension but part of the name

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The extension of a name ("." and what follows the last dot), if it has one that fits.
std::string_view extension_of(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  std::string_view ext = name.substr(dot);
  return ext.size() <= kMaxExtensionBytes ? ext : std::string_view{};
}

// Cut at a UTF-8 character boundary at or before `limit` bytes.
std::string cut(std::string s, std::size_t limit) {
  if (s.size() <= limit) return s;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
  s.resize(end);
  return s;
}

}  // namespace

bool is_attachment(std::string_view content_disposition) {
  std::string_view type = trim(content_disposition.substr(0, content_disposition.find(';')));
  constexpr std::string_view kWord = "attachment";
  return type.size() == kWord.size() &&
         std::equal(type.begin(), type.end(), kWord.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

std::string offered_file_name(std::string_view suggested) {
  if (auto slash = suggested.find_last_of("/\\"); slash != std::string_view::npos) {
    suggested.remove_prefix(slash + 1);
  }
  std::string name;
  for (char c : suggested) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) continue;
    name += c;
  }
  // Cut before trimming, so that what the cut leaves at the end is trimmed too. A long name
  // loses the end of its stem, not its extension (the type the desktop opens it with).
  if (name.size() > kMaxNameBytes) {
    const std::string ext(extension_of(name));
    std::string stem = cut(name.substr(0, name.size() - ext.size()), kMaxNameBytes - ext.size());
    while (!stem.empty() && (stem.back() == ' ' || stem.back() == '.')) stem.pop_back();
    name = stem.empty() ? cut(std::move(name), kMaxNameBytes) : stem + ext;
  }
  const std::size_t start = name.find_first_not_of(". ");
  name = start == std::string::npos ? std::string() : name.substr(start);
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  return name.empty() ? std::string("download") : name;
}

std::string partial_file_name(std::string_view final_name, std::string_view token) {
  std::string name;
  name.reserve(final_name.size() + token.size() + 7);
  name.append(".").append(final_name).append(".").append(token).append(".part");
  return name;
}

std::string numbered_file_name(std::string_view name, unsigned n) {
  std::size_t dot = name.rfind('.');
  if (dot == 0 || dot == std::string_view::npos) dot = name.size();
  std::string out(name.substr(0, dot));
  out.append(" (").append(std::to_string(n)).append(")").append(name.substr(dot));
  return out;
}

}  // namespace shell
