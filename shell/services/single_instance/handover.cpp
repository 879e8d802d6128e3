// The two hand-over wire forms.
#include "single_instance/handover.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace shell::single_instance {
namespace {

constexpr char kSeparator = '|';

// Message = magic, u32 field count, then per field a u32 length and its bytes; integers are
// little-endian. The first field is the working directory; in the second form the activation
// token follows it; the rest are the arguments.
constexpr std::string_view kPosixMagic = "OVH1";
constexpr std::string_view kPosixMagicWithToken = "OVH2";
constexpr std::size_t kMaxActivationToken = 1024;

void put_u32(std::string& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<char>((v >> shift) & 0xFFu));
  }
}

// Reads a u32 at `*pos` and advances, or returns nullopt when fewer than four bytes are left.
std::optional<std::uint32_t> take_u32(std::string_view data, std::size_t* pos) {
  if (data.size() - *pos < 4) return std::nullopt;
  std::uint32_t v = 0;
  for (int k = 3; k >= 0; --k) {
    v = (v << 8) | static_cast<std::uint8_t>(data[*pos + static_cast<std::size_t>(k)]);
  }
  *pos += 4;
  return v;
}

void put_field(std::string& out, std::string_view field) {
  put_u32(out, static_cast<std::uint32_t>(field.size()));
  out.append(field);
}

}  // namespace

std::string encode_windows_handover(const Handover& handover) {
  std::string out = handover.working_directory;
  for (const std::string& arg : handover.arguments) {
    out.push_back(kSeparator);
    out.append(arg);
  }
  out.push_back('\0');
  return out;
}

std::optional<Handover> decode_windows_handover(std::string_view data) {
  if (data.size() > kMaxHandoverBytes) return std::nullopt;
  const std::size_t nul = data.find('\0');
  if (nul == std::string_view::npos) return std::nullopt;
  const std::string text = to_valid_utf8(data.substr(0, nul));

  Handover out;
  std::size_t start = 0;
  bool first = true;
  while (true) {
    const std::size_t bar = text.find(kSeparator, start);
    std::string piece =
        text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (first) {
      out.working_directory = std::move(piece);
      first = false;
    } else {
      out.arguments.push_back(std::move(piece));
    }
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return out;
}

WindowsHandoverMessage encode_windows_message(const Handover& handover) {
  bool text_form = handover.working_directory.find(kSeparator) == std::string::npos;
  for (const std::string& arg : handover.arguments) {
    // A NUL would end the text early; "|" would split the argument.
    if (arg.find(kSeparator) != std::string::npos || arg.find('\0') != std::string::npos) {
      text_form = false;
    }
  }
  if (text_form) return {kWindowsCopydataId, encode_windows_handover(handover)};
  Handover fields = handover;
  fields.activation_token.clear();
  return {kWindowsCopydataFieldsId, encode_posix_handover(fields)};
}

std::optional<Handover> decode_windows_message(unsigned long id, std::string_view data) {
  if (id == kWindowsCopydataId) return decode_windows_handover(data);
  if (id != kWindowsCopydataFieldsId) return std::nullopt;
  auto handover = decode_posix_handover(data);
  if (handover && !handover->activation_token.empty()) return std::nullopt;
  return handover;
}

std::string encode_posix_handover(const Handover& handover) {
  const bool token = !handover.activation_token.empty();
  std::string out(token ? kPosixMagicWithToken : kPosixMagic);
  put_u32(out, static_cast<std::uint32_t>(handover.arguments.size() + (token ? 2 : 1)));
  put_field(out, handover.working_directory);
  if (token) put_field(out, handover.activation_token);
  for (const std::string& arg : handover.arguments) put_field(out, arg);
  return out;
}

std::optional<Handover> decode_posix_handover(std::string_view data) {
  if (data.size() > kMaxHandoverBytes) return std::nullopt;
  const std::string_view magic = data.substr(0, kPosixMagic.size());
  const bool token = magic == kPosixMagicWithToken;
  if (magic != kPosixMagic && !token) return std::nullopt;
  std::size_t pos = kPosixMagic.size();
  const auto count = take_u32(data, &pos);
  if (!count || *count < (token ? 2u : 1u)) return std::nullopt;
  // Every field costs at least its length prefix, which bounds the count before anything is
  // allocated for it.
  if (*count > (data.size() - pos) / 4) return std::nullopt;

  Handover out;
  out.arguments.reserve(*count - (token ? 2 : 1));
  for (std::uint32_t i = 0; i < *count; ++i) {
    const auto length = take_u32(data, &pos);
    if (!length || *length > data.size() - pos) return std::nullopt;
    std::string field = to_valid_utf8(data.substr(pos, *length));
    pos += *length;
    if (i == 0) {
      out.working_directory = std::move(field);
    } else if (token && i == 1) {
      if (field.empty()) return std::nullopt;
      out.activation_token = std::move(field);
    } else {
      out.arguments.push_back(std::move(field));
    }
  }
  if (pos != data.size()) return std::nullopt;  // trailing bytes: not one message
  return out;
}

std::optional<std::string> usable_activation_token(std::string_view token) {
  if (token.empty() || token.size() > kMaxActivationToken) return std::nullopt;
  for (char c : token) {
    if (c < '!' || c > '~') return std::nullopt;
  }
  return std::string(token);
}

}  // namespace shell::single_instance
