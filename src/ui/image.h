#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ui/color.h"

namespace ui {

/// Pixels in memory, row by row from the top.
struct Image {
  int width = 0, height = 0;
  std::vector<Color> pixels;

  Image() = default;
  Image(int w, int h, Color fill = kTransparent)
      : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), fill) {}

  Color& At(int x, int y) { return pixels[static_cast<size_t>(y * width + x)]; }
  Color At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

/// Reads a PNG, JPEG, BMP or GIF file's bytes.
std::optional<Image> DecodeImage(std::span<const uint8_t> file);
/// The bytes of a PNG file; none for an empty image.
std::vector<uint8_t> EncodePng(const Image& image);

}  // namespace ui
