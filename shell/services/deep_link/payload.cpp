#include "deep_link/payload.h"

#include <cstddef>

#include <nlohmann/json.hpp>

namespace shell::deep_link {
namespace {

using json = nlohmann::json;

// Accepts one flat array of strings and stops the reader at the first other event, so nothing
// but the expected shape is ever built (no nested values, no document tree).
class UrlArrayReader final : public nlohmann::json_sax<json> {
 public:
  std::vector<Url> urls;
  bool closed = false;

  bool start_array(std::size_t /*elements*/) override {
    if (opened_ || closed) {
      return false;
    }
    opened_ = true;
    return true;
  }
  bool end_array() override {
    closed = true;
    return true;
  }
  bool string(string_t& value) override {
    if (!opened_ || closed) {
      return false;
    }
    std::optional<Url> url = parse_url(value);
    if (!url) {
      return false;
    }
    urls.push_back(std::move(*url));
    return true;
  }

  bool null() override { return false; }
  bool boolean(bool /*value*/) override { return false; }
  bool number_integer(number_integer_t /*value*/) override { return false; }
  bool number_unsigned(number_unsigned_t /*value*/) override { return false; }
  bool number_float(number_float_t /*value*/, const string_t& /*text*/) override { return false; }
  bool binary(binary_t& /*value*/) override { return false; }
  bool start_object(std::size_t /*elements*/) override { return false; }
  bool key(string_t& /*value*/) override { return false; }
  bool end_object() override { return false; }
  bool parse_error(std::size_t /*position*/, const std::string& /*last_token*/,
                   const nlohmann::detail::exception& /*error*/) override {
    return false;
  }

 private:
  bool opened_ = false;
};

constexpr bool is_json_space(char c) noexcept {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

std::string new_url_payload(std::span<const std::string> links) {
  json array = json::array();
  for (const auto& link : links) array.push_back(link);
  return array.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<std::vector<Url>> decode_new_url_payload(std::string_view payload) {
  // Two leniencies of the reader are closed here: it skips a UTF-8 byte-order mark at the start
  // (so the first byte must already be white space or the bracket), and it takes a NUL byte as
  // the end of the input (so whatever follows one would go unread).
  if (!payload.empty() && !is_json_space(payload.front()) && payload.front() != '[') {
    return std::nullopt;
  }
  if (payload.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  UrlArrayReader reader;
  const char* const first = payload.data();
  const char* const last = first + payload.size();
  // Strict: nothing but white space may follow the value. Comments are not allowed.
  const bool ok = json::sax_parse(first, last, &reader, nlohmann::json::input_format_t::json,
                                  /*strict=*/true, /*ignore_comments=*/false);
  if (!ok || !reader.closed) {
    return std::nullopt;
  }
  return std::move(reader.urls);
}

}  // namespace shell::deep_link
