/*
 * Turns an identifier into a file name stem in one pass that swaps each unsafe character for '_',
 * then adds a hash of the untouched identifier if it was empty, altered or too long.
 */
#include "single_instance/instance_name.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace shell::single_instance {
namespace {

constexpr std::size_t kMaxStem = 48;
constexpr std::size_t kHashSuffix = 17;  // '-' and 16 hex digits

bool safe_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == '_';
}

// 64-bit FNV-1a. Bytes go through uint8_t, so the result is the same whether char is signed or
// not.
std::uint64_t fnv1a(std::string_view s) {
  std::uint64_t h = 14695981039346656037ull;
  for (char c : s) {
    h ^= static_cast<std::uint8_t>(c);
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace

std::string instance_file_stem(std::string_view identifier) {
  std::string stem;
  bool changed = identifier.empty();
  for (char c : identifier) {
    const bool keep = safe_char(c) && !(stem.empty() && c == '.');
    stem.push_back(keep ? c : '_');
    changed = changed || !keep;
  }
  if (!changed && stem.size() <= kMaxStem) return stem;

  // Keeps at most 31 characters, so with the 17 of the suffix the result never passes 48; an empty
  // identifier yields the suffix alone.
  if (stem.size() > kMaxStem - kHashSuffix) stem.resize(kMaxStem - kHashSuffix);
  static constexpr char kHex[] = "0123456789abcdef";
  std::uint64_t h = fnv1a(identifier);
  std::string suffix(kHashSuffix, '-');
  for (std::size_t i = kHashSuffix; i > 1; --i) {
    suffix[i - 1] = kHex[h & 0xFu];
    h >>= 4;
  }
  return stem + suffix;
}

}  // namespace shell::single_instance
