// Bytes produced by the build and compiled in (see CMakeLists.txt beside this file).
#pragma once

#include <cstdint>
#include <span>

namespace orvane::config::embedded {

// dist-funded/index.html with the primary host written in, Brotli-compressed (quality 11).
std::span<const std::uint8_t> start_page_brotli() noexcept;
// The first image of icons-funded/icon.ico, decoded to 32 x 32 straight-alpha RGBA, row-major.
std::span<const std::uint8_t> default_icon_rgba() noexcept;

}  // namespace orvane::config::embedded
