/*
 * Computes the editor's colours in layers, each working on the result of the one before: the fixed
 * and per-theme tables, then the custom background's tint on the colours listed for it, then the
 * skin's roles. The constructor does all of this once, and lookups by Col afterwards only read the
 * array. Skin and Themed serve colours that the caller supplies, and apply the skin or the tint to
 * them at call time.
 */
#include "editor/theme/palette.h"

#include <algorithm>
#include <cmath>

#include "editor/theme/theme_tables.h"

namespace editor {
namespace {

constexpr std::string_view kThemeNames[kThemeCount] = {"Dark",  "Midnight", "Solar", "Emerald",
                                                       "Black", "Crimson",  "Violet"};

float Luma(float r, float g, float b) { return 0.299f * r + 0.587f * g + 0.114f * b; }

// 0 and numbers outside 1 to 6 give Dark, so the result can index the names and the themed
// colours.
Theme ThemeFor(int number) { return number >= 1 && number < kThemeCount ? Theme(number) : Theme::Dark; }

}  // namespace

std::string_view ThemeName(int theme) { return kThemeNames[static_cast<int>(ThemeFor(theme))]; }

BackgroundTint::BackgroundTint(int rgb) {
  if (rgb < 0 || rgb > 0xFFFFFF) return;
  on_ = true;
  const float channels[3] = {static_cast<float>(rgb >> 16 & 0xFF), static_cast<float>(rgb >> 8 & 0xFF),
                             static_cast<float>(rgb & 0xFF)};
  const float luma = Luma(channels[0], channels[1], channels[2]);
  // Keeps 0.45 of the background's distance from grey. The factors' own luma is 1, so they change
  // the hue but not the level: 0x000030 has luma 5.5 and gives about 0.55, 0.55 and 4.5. Below
  // luma 1 the factors stay 1, which avoids a division by zero and tints to grey.
  if (luma >= 1)
    for (int i = 0; i < 3; ++i) factors_[i] = ((channels[i] - luma) * 0.45f + luma) / luma;
  brightness_ = std::clamp(luma / 48, 0.6f, 1.4f);
}

ui::Color BackgroundTint::Apply(ui::Color color) const {
  if (!on_) return color;
  // Dark colours are lifted by the brightness, bright ones keep their level; all take the background's hue.
  const float luma = Luma(color.r, color.g, color.b);
  // Full up to luma 60 and gone from 150 on. With brightness 1.4, a colour of luma 105 has weight
  // 0.5 and gets level 126.
  const float weight = std::clamp((150 - luma) / 90, 0.0f, 1.0f);
  const float level = std::min(((brightness_ - 1) * weight + 1) * luma, 235.0f);
  float channels[3] = {factors_[0] * level, factors_[1] * level, factors_[2] * level};
  const float ceiling = std::min(level * 1.4f + 12, 255.0f);
  float largest = std::max({channels[0], channels[1], channels[2]});
  // A strong hue can push one channel far above the level. All three are then drawn towards the
  // level until the largest meets the ceiling, which keeps the luma; level 50 has ceiling 82.
  if (largest > ceiling && largest > level + 0.001f) {
    for (float& c : channels) c = (c - level) * (ceiling - level) / (largest - level) + level;
    largest = std::max({channels[0], channels[1], channels[2]});
  }
  const float scale = largest > 255 ? 255 / largest : 1;
  const auto channel = [scale](float c) { return std::clamp(static_cast<int>(std::lround(c * scale)), 0, 255); };
  return ui::Rgba(channel(channels[0]), channel(channels[1]), channel(channels[2]), color.a);
}

Palette::Palette() : Palette(LookSettings{}) {}

Palette::Palette(const LookSettings& look) : look_(look), theme_(ThemeFor(look.theme)), tint_(look.customBackground) {
  const int theme = static_cast<int>(theme_);
  for (const FixedColor& fixed : FixedColors())
    colors_[static_cast<size_t>(fixed.col)] = ui::Hex(fixed.rgb, fixed.alpha);
  for (const ThemedColor& themed : ThemedColors())
    colors_[static_cast<size_t>(themed.col)] = ui::Hex(themed.rgb[theme], themed.alpha[theme]);

  if (tint_.IsOn())
    for (const Col col : BackgroundTintedColors()) colors_[static_cast<size_t>(col)] = tint_.Apply((*this)[col]);

  // Each role's reference is its primary colour as the theme and the background left it.
  for (const auto& [role, rgb] : look.skin) {
    const SkinRoleInfo& info = RoleInfo(role);
    SkinOverride& entry = overrides_[static_cast<size_t>(role)];
    entry = {.active = true,
             .tints = info.tints,
             .r = static_cast<uint8_t>(rgb >> 16 & 0xFF),
             .g = static_cast<uint8_t>(rgb >> 8 & 0xFF),
             .b = static_cast<uint8_t>(rgb & 0xFF),
             .reference = (*this)[info.primary]};
    // The reference was copied before this loop, which also overwrites the primary colour. Read in
    // here, it would measure later members against a colour already changed.
    for (const Col member : info.members) colors_[static_cast<size_t>(member)] = TintColor(entry, (*this)[member]);
  }
}

ui::Color Palette::Skin(SkinRole role, ui::Color fallback) const {
  const SkinOverride& entry = Override(role);
  return entry.active ? TintColor(entry, fallback) : fallback;
}

ui::Color Palette::Themed(ui::Color color) const {
  // A custom background wins over the grey of the Black theme; the skin plays no part here.
  if (tint_.IsOn()) return tint_.Apply(color);
  if (theme_ != Theme::Black) return color;
  const int grey = static_cast<int>(Luma(color.r, color.g, color.b) + 0.5f);
  return ui::Rgba(grey, grey, grey, color.a);
}

ui::Color OffsetColor(ui::Color color, int dr, int dg, int db) {
  return ui::Rgba(color.r + dr, color.g + dg, color.b + db, color.a);
}

ui::Color HelpCategoryColor(int category) {
  constexpr uint32_t kColors[] = {0xD2D7E1, 0xFFAA46, 0xFFD26E, 0x5ACDF0, 0xEBAA50, 0x96D2FF,
                                  0xBE8CFF, 0x78E6A0, 0x6EDCD2, 0xFA8CA0, 0x8CEBEB, 0xE696FF};
  // Category 0 and numbers outside 1 to 11 share the first colour.
  return ui::Hex(category >= 1 && category <= 11 ? kColors[category] : kColors[0]);
}

}  // namespace editor
