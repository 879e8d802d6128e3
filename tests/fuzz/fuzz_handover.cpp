// Both hand-over decoders under arbitrary bytes. Aborts when a decoded hand-over holds invalid
// UTF-8, when a Windows piece holds a "|" or the pieces do not match the bars of the text, or
// when a hand-over does not survive encoding and decoding again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "single_instance/handover.h"

namespace {

using namespace shell::single_instance;

void check(bool ok) {
  if (!ok) std::abort();
}

// UTF-8 as RFC 3629 defines it, by decoding each code point (independent of the repair code).
bool valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b0 = static_cast<std::uint8_t>(s[i]);
    std::size_t len = b0 < 0x80           ? 1
                      : (b0 >> 5) == 0x6  ? 2
                      : (b0 >> 4) == 0xE  ? 3
                      : (b0 >> 3) == 0x1E ? 4
                                          : 0;
    if (len == 0 || i + len > s.size()) return false;
    std::uint32_t cp = len == 1 ? b0 : b0 & (0x7Fu >> len);
    for (std::size_t k = 1; k < len; ++k) {
      const auto b = static_cast<std::uint8_t>(s[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (b & 0x3Fu);
    }
    static constexpr std::uint32_t min_for_len[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < min_for_len[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

bool all_valid(const Handover& h) {
  if (!valid_utf8(h.working_directory) || !valid_utf8(h.activation_token)) return false;
  for (const std::string& a : h.arguments) {
    if (!valid_utf8(a)) return false;
  }
  return true;
}

std::size_t total_size(const Handover& h) {
  std::size_t n = h.working_directory.size();
  for (const std::string& a : h.arguments) n += a.size();
  return n;
}

void check_repair(std::string_view input) {
  const std::string repaired = to_valid_utf8(input);
  check(valid_utf8(repaired));
  check(to_valid_utf8(repaired) == repaired);
  if (valid_utf8(input)) check(repaired == input);
}

void check_posix(std::string_view input) {
  const auto decoded = decode_posix_handover(input);
  if (input.size() > kMaxHandoverBytes) check(!decoded);
  if (!decoded) return;
  check(all_valid(*decoded));
  const std::string again = encode_posix_handover(*decoded);
  check(again.size() >= input.size());  // repair only ever widens a field
  if (again.size() <= kMaxHandoverBytes) check(decode_posix_handover(again) == decoded);
}

void check_windows(std::string_view input) {
  const auto decoded = decode_windows_handover(input);
  const std::size_t nul = input.find('\0');
  check(decoded.has_value() ==
        (nul != std::string_view::npos && input.size() <= kMaxHandoverBytes));
  if (!decoded) return;
  check(all_valid(*decoded));
  std::size_t bars = 0;
  for (char c : input.substr(0, nul)) bars += c == '|';
  check(decoded->arguments.size() == bars);
  const auto clean = [](std::string_view piece) {
    return piece.find('|') == std::string_view::npos && piece.find('\0') == std::string_view::npos;
  };
  check(clean(decoded->working_directory));
  for (const std::string& a : decoded->arguments) check(clean(a));
  const std::string again = encode_windows_handover(*decoded);
  if (again.size() <= kMaxHandoverBytes) check(decode_windows_handover(again) == decoded);
}

// The input as a hand-over of its own (pieces split at newlines): lossless through the POSIX form
// up to the UTF-8 repair, whatever bytes the pieces hold.
void check_posix_encoding(std::string_view input) {
  Handover h;
  Handover repaired;
  std::size_t start = 0;
  bool first = true;
  while (start <= input.size()) {
    const std::size_t end = std::min(input.find('\n', start), input.size());
    const std::string_view piece = input.substr(start, end - start);
    if (first) {
      h.working_directory = piece;
      repaired.working_directory = to_valid_utf8(piece);
      first = false;
    } else {
      h.arguments.emplace_back(piece);
      repaired.arguments.push_back(to_valid_utf8(piece));
    }
    start = end + 1;
  }
  const std::string encoded = encode_posix_handover(h);
  check(encoded.size() == 8 + 4 * (1 + h.arguments.size()) + total_size(h));
  if (encoded.size() <= kMaxHandoverBytes) check(decode_posix_handover(encoded) == repaired);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  check_repair(input);
  check_posix(input);
  check_windows(input);
  check_posix_encoding(input);
  return 0;
}
