#include "config/default_icon.h"

#include "config/embedded.h"

namespace orvane::config {

shell::RgbaImage default_window_icon() {
  auto rgba = embedded::default_icon_rgba();
  shell::RgbaImage image;
  image.width = default_icon_size;
  image.height = default_icon_size;
  image.rgba.assign(rgba.begin(), rgba.end());
  return image;
}

}  // namespace orvane::config
