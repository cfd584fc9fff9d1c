#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "editor/theme/palette.h"

namespace editor {

/// A palette colour that the themes give values of their own, one a theme in theme order.
struct ThemedColor {
  Col col;
  std::array<uint32_t, kThemeCount> rgb;
  std::array<uint8_t, kThemeCount> alpha;
};

/// A palette colour that only a skin changes.
struct FixedColor {
  Col col;
  uint32_t rgb;
  uint8_t alpha = 255;
};

std::span<const ThemedColor> ThemedColors();
std::span<const FixedColor> FixedColors();
/// The colours that follow a custom background, in the order they are tinted.
std::span<const Col> BackgroundTintedColors();

}  // namespace editor
