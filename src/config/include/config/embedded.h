// Bytes produced by the build and compiled in (see CMakeLists.txt beside this file).
#pragma once

#include <cstdint>
#include <span>

namespace orvane::config::embedded {

// dist-funded/index.html with the primary host written in, Brotli-compressed (quality 11).
std::span<const std::uint8_t> start_page_brotli() noexcept;
// The first image of icons-funded/icon.ico, decoded to 32 x 32 straight-alpha RGBA, row-major.
std::span<const std::uint8_t> default_icon_rgba() noexcept;
// Images 2 to 5 of icon.ico (16, 24, 48 and 64 px square) in that order, decoded the same way.
std::span<const std::uint8_t> window_icon_sizes_rgba() noexcept;

}  // namespace orvane::config::embedded
