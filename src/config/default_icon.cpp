/*
 * Wraps the embedded RGBA bytes as images, one for the default icon and four cut from a single run
 * of bytes.
 */
#include "config/default_icon.h"

#include "config/embedded.h"

namespace orvane::config {

shell::RgbaImage default_window_icon() {
  auto rgba = embedded::default_icon_rgba();
  shell::RgbaImage image;
  image.width = kDefaultIconSize;
  image.height = kDefaultIconSize;
  image.rgba.assign(rgba.begin(), rgba.end());
  return image;
}

std::vector<shell::RgbaImage> window_icon_other_sizes() {
  auto rgba = embedded::window_icon_sizes_rgba();
  std::vector<shell::RgbaImage> images;
  std::size_t offset = 0;
  for (unsigned size : kWindowIconSizes) {
    // Four bytes a pixel: 16 px takes 1,024 and 24 px 2,304, so the 48 px image starts at 3,328.
    // The order of kWindowIconSizes must match the embedded data.
    const std::size_t bytes = std::size_t{size} * size * 4;
    shell::RgbaImage image;
    image.width = size;
    image.height = size;
    image.rgba.assign(rgba.begin() + static_cast<std::ptrdiff_t>(offset),
                      rgba.begin() + static_cast<std::ptrdiff_t>(offset + bytes));
    offset += bytes;
    images.push_back(std::move(image));
  }
  return images;
}

}  // namespace orvane::config
