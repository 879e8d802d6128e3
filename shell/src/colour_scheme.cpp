#include "colour_scheme.h"

namespace shell {

std::optional<bool> prefers_dark_from_portal(std::uint32_t color_scheme) {
  switch (color_scheme) {
    case 1:
      return true;
    case 2:
      return false;
    default:
      return std::nullopt;
  }
}

}  // namespace shell
