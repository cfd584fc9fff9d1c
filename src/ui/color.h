#pragma once

#include <algorithm>
#include <cstdint>

namespace ui {

/// Eight bits a channel, alpha not premultiplied. It is made by the functions below, whose names give the order of
/// the channels; they clamp each to 0..255.
struct Color {
  uint8_t r = 0, g = 0, b = 0, a = 0;

  constexpr Color() = default;
  constexpr bool operator==(const Color&) const = default;

  constexpr Color WithAlpha(int alpha) const {
    Color result = *this;
    result.a = Channel(alpha);
    return result;
  }
  /// Alpha multiplied by `opacity`.
  constexpr Color Faded(float opacity) const { return WithAlpha(static_cast<int>(a * opacity)); }
  /// 0xRRGGBB.
  constexpr uint32_t ToHex() const { return static_cast<uint32_t>(r << 16 | g << 8 | b); }

  static constexpr uint8_t Channel(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }
};

constexpr Color Rgba(int red, int green, int blue, int alpha) {
  Color color;
  color.r = Color::Channel(red);
  color.g = Color::Channel(green);
  color.b = Color::Channel(blue);
  return color.WithAlpha(alpha);
}
constexpr Color Argb(int alpha, int red, int green, int blue) { return Rgba(red, green, blue, alpha); }
constexpr Color Rgb(int red, int green, int blue) { return Rgba(red, green, blue, 255); }
constexpr Color Hex(uint32_t rrggbb, int alpha = 255) {
  return Rgba(rrggbb >> 16 & 0xFF, rrggbb >> 8 & 0xFF, rrggbb & 0xFF, alpha);
}

/// `from` at amount 0, `to` at 1, alpha included.
constexpr Color Mix(Color from, Color to, float amount) {
  const auto mix = [amount](float x, float y) { return static_cast<int>(x + (y - x) * amount + 0.5f); };
  return Rgba(mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), mix(from.a, to.a));
}

inline constexpr Color kTransparent{};
inline constexpr Color kBlack = Rgb(0, 0, 0);
inline constexpr Color kWhite = Rgb(255, 255, 255);

}  // namespace ui
