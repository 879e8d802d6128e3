// The one URL type of the shell: ada's WHATWG URL, parsed the same way everywhere.
#pragma once

#include <optional>
#include <string_view>

#include "ada.h"

namespace shell {

using Url = ada::url_aggregator;

// An absolute URL, or nothing when the text does not parse as one.
inline std::optional<Url> parse_url(std::string_view text) {
  auto parsed = ada::parse<Url>(text);
  if (!parsed) return std::nullopt;
  return std::move(*parsed);
}

}  // namespace shell
