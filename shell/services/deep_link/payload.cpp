#include "deep_link/payload.h"

#include <nlohmann/json.hpp>

namespace shell::deep_link {

std::string new_url_payload(std::span<const std::string> links) {
  nlohmann::json array = nlohmann::json::array();
  for (const auto& link : links) array.push_back(link);
  return array.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace shell::deep_link
