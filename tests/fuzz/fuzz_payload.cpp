// The deep-link notification payload under arbitrary bytes. Aborts when the strict decoder and
// a plain JSON reading of the same bytes disagree, when it accepts anything but an array, or
// when its URLs do not survive encoding and decoding again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "deep_link/payload.h"
#include "shell/url.h"

namespace {

using namespace shell::deep_link;
using json = nlohmann::json;

void check(bool ok) {
  if (!ok) {
    std::abort();
  }
}

bool is_json_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::vector<std::string> hrefs(const std::vector<ada::url_aggregator>& urls) {
  std::vector<std::string> out;
  for (const ada::url_aggregator& url : urls) {
    out.emplace_back(url.get_href());
  }
  return out;
}

// What the payload should decode to, from a full JSON reading: nothing unless it is an array
// of strings that each parse as an absolute URL. The reader's own leniencies (a byte-order
// mark, a NUL byte ending the input) are refused up front.
std::optional<std::vector<std::string>> expected_hrefs(std::string_view payload) {
  if (payload.find('\0') != std::string_view::npos || payload.starts_with("\xEF\xBB\xBF")) {
    return std::nullopt;
  }
  const json value = json::parse(payload.begin(), payload.end(), nullptr,
                                 /*allow_exceptions=*/false, /*ignore_comments=*/false);
  if (!value.is_array()) {
    return std::nullopt;
  }
  std::vector<std::string> out;
  for (const json& element : value) {
    if (!element.is_string()) {
      return std::nullopt;
    }
    const std::optional<ada::url_aggregator> url =
        shell::parse_url(element.get_ref<const std::string&>());
    if (!url) {
      return std::nullopt;
    }
    out.emplace_back(url->get_href());
  }
  return out;
}

void check_payload(std::string_view payload) {
  const std::optional<std::vector<ada::url_aggregator>> decoded = decode_new_url_payload(payload);
  const std::optional<std::vector<std::string>> expected = expected_hrefs(payload);
  check(decoded.has_value() == expected.has_value());
  if (!decoded) {
    return;
  }
  check(hrefs(*decoded) == *expected);

  // Never anything but one array between JSON white space.
  const std::size_t first = payload.find_first_not_of(" \t\n\r");
  const std::size_t last = payload.find_last_not_of(" \t\n\r");
  check(first != std::string_view::npos && payload[first] == '[' && payload[last] == ']');
  check(first == 0 || is_json_space(payload[0]));

  // Its URLs encode to a payload that decodes to the same list.
  const std::vector<std::string> texts = hrefs(*decoded);
  const std::string again = new_url_payload(texts);
  const std::optional<std::vector<ada::url_aggregator>> redecoded = decode_new_url_payload(again);
  check(redecoded.has_value() && hrefs(*redecoded) == texts);
}

// Arbitrary texts always encode to a JSON array of as many strings.
void check_encoding(std::string_view input) {
  std::vector<std::string> texts;
  std::size_t start = 0;
  while (start <= input.size()) {
    const std::size_t end = std::min(input.find('\n', start), input.size());
    texts.emplace_back(input.substr(start, end - start));
    start = end + 1;
  }
  const std::string payload = new_url_payload(texts);
  const json value = json::parse(payload, nullptr, /*allow_exceptions=*/false);
  check(value.is_array() && value.size() == texts.size());
  const std::optional<std::vector<ada::url_aggregator>> decoded = decode_new_url_payload(payload);
  if (decoded) {
    check(decoded->size() == texts.size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  check_payload(input);
  check_encoding(input);
  return 0;
}
