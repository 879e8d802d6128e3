/*
 * Builds an icon by copying the pixels into a 32-bit bitmap in the channel order Windows expects,
 * then joining it with a mask.
 */
#include "desktop_identity.h"

#include <cstddef>
#include <cstdint>

namespace shell::win32 {

HICON icon_of(const RgbaImage& image) {
  // Widening first keeps the product from wrapping at 32 bits. A 64 by 64 image needs 16384 bytes;
  // the loop below relies on this exact size.
  const std::size_t expected = std::size_t{image.width} * image.height * 4;
  if (image.width == 0 || image.height == 0 || image.rgba.size() != expected) return nullptr;
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = static_cast<LONG>(image.width);
  header.bV5Height = -static_cast<LONG>(image.height);  // top-down, as the pixels are
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC dc = ::GetDC(nullptr);
  HBITMAP color = ::CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                     &bits, nullptr, 0);
  ::ReleaseDC(nullptr, dc);
  if (color == nullptr) return nullptr;
  auto* out = static_cast<std::uint8_t*>(bits);
  // The bytes 10 20 30 FF are written as 30 20 10 FF, matching the masks above on a little-endian
  // machine.
  for (std::size_t i = 0; i < expected; i += 4) {  // RGBA → BGRA
    out[i] = image.rgba[i + 2];
    out[i + 1] = image.rgba[i + 1];
    out[i + 2] = image.rgba[i];
    out[i + 3] = image.rgba[i + 3];
  }
  // CreateIconIndirect needs a mask bitmap even when the colour bitmap has alpha.
  HBITMAP mask =
      ::CreateBitmap(static_cast<int>(image.width), static_cast<int>(image.height), 1, 1, nullptr);
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = color;
  info.hbmMask = mask;
  // The icon gets copies of both bitmaps, so ours are deleted whether or not this succeeds.
  HICON icon = ::CreateIconIndirect(&info);
  ::DeleteObject(color);
  ::DeleteObject(mask);
  return icon;
}

}  // namespace shell::win32
