#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "editor/theme/skin_roles.h"
#include "ui/color.h"

namespace editor {

/// The colours that the editor's controls draw with. The number is the place in the skin role's list of members.
enum class Col : uint8_t {
  // clang-format off
  Accent0, Accent1, Accent2, Accent3, Accent4, Accent5, Accent6, Accent7, Accent8,
  Background0, Background1, Background2, Background3,
  Button0, Button1, Button2, Button3, Button4, Button5, Button6, Button7, Button8, Button9, Button10, Button11,
  Button12, Button13, Button14,
  Curve0, Curve1, Curve2, Curve3, Curve4, Curve5, Curve6, Curve7, Curve8, Curve9, Curve10, Curve11,
  Display0, Display1, Display2, Display3, Display4, Display5, Display6, Display7, Display8, Display9, Display10,
  Display11,
  Frame0, Frame1, Frame2, Frame3, Frame4, Frame5, Frame6, Frame7, Frame8, Frame9,
  Highlight0, Highlight1, Highlight2,
  KnobBody0, KnobBody1, KnobBody2, KnobBody3, KnobBody4, KnobBody5, KnobBody6, KnobBody7, KnobBody8,
  KnobRing,
  Mod0, Mod1,
  Panel0, Panel1, Panel2, Panel3, Panel4, Panel5, Panel6, Panel7, Panel8, Panel9, Panel10,
  Tab0, Tab1, Tab2, Tab3,
  TabSel0, TabSel1, TabSel2,
  Text0, Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8, Text9, Text10, Text11,
  Meter0, Meter1, Meter2,
  Osc1, Osc2, Osc3,
  WhiteKeys0, WhiteKeys1,
  BlackKeys0, BlackKeys1,
  PressedKeys0, PressedKeys1, PressedKeys2, PressedKeys3, PressedKeys4,
  XyPad,
  XyStick,
  FaderCap,
  ArpMute, ArpRatchet, ArpTie, ArpGate, ArpPitch, ArpChord, ArpMod, ArpAccent, ArpDelay, ArpPattern, ArpSong,
  ArpPlaying,
  // clang-format on
  // Of no skin role.
  OverlayShade,  ///< The shade behind the about box and the preferences.
  FaderTrack,    ///< The groove of sliders and faders.
  MenuField,     ///< The outline of drop-down fields and lists.
  ModGlow,       ///< A light highlight of the modulation display.
};
inline constexpr int kColCount = 141;
static_assert(static_cast<int>(Col::ModGlow) + 1 == kColCount);

/// The interface themes; any other number gives Dark.
enum class Theme { Dark, Midnight, Solar, Emerald, Black, Crimson, Violet };
inline constexpr int kThemeCount = 7;
/// "Dark", "Midnight"...; "Dark" for a number out of range.
std::string_view ThemeName(int theme);

/// No custom background colour.
inline constexpr int kNoCustomBackground = -1;

/// What a palette is computed from: the three preferences of the editor's look.
struct LookSettings {
  int theme = 0;
  int customBackground = kNoCustomBackground;  ///< 0xRRGGBB; -1 or above 0xFFFFFF for none
  SkinColorMap skin;

  bool operator==(const LookSettings&) const = default;
};

/// The hue that a custom background colour gives to the dark colours of the palette.
class BackgroundTint {
 public:
  /// None for -1 or a value above 0xFFFFFF.
  explicit BackgroundTint(int rgb = kNoCustomBackground);
  bool IsOn() const { return on_; }
  /// The colour itself while the tint is off; alpha is kept.
  ui::Color Apply(ui::Color color) const;

 private:
  bool on_ = false;
  float brightness_ = 1;
  std::array<float, 3> factors_{1, 1, 1};
};

/// The editor's colours: a value computed from the theme, the custom background and the skin. Each window holds its
/// own, so a new one shows at the next paint.
class Palette {
 public:
  /// Dark, without background or skin.
  Palette();
  explicit Palette(const LookSettings& look);

  ui::Color operator[](Col col) const { return colors_[static_cast<size_t>(col)]; }
  /// A colour that the code names, drawn for a skin role: the skin's version of it, or itself without a skin.
  ui::Color Skin(SkinRole role, ui::Color fallback) const;
  /// A colour that the code names outside any role: through the custom background, else grey in the Black theme.
  ui::Color Themed(ui::Color color) const;

  const LookSettings& Look() const { return look_; }
  Theme GetTheme() const { return theme_; }
  const SkinOverride& Override(SkinRole role) const { return overrides_[static_cast<size_t>(role)]; }
  const BackgroundTint& Tint() const { return tint_; }

  // Wrappers with a fixed role.
  ui::Color DisplayBg() const { return Skin(SkinRole::Display, ui::Hex(0x0A0A0E)); }
  ui::Color FrameColor() const { return Skin(SkinRole::Frame, ui::Hex(0x3C3C50)); }

 private:
  LookSettings look_;
  Theme theme_ = Theme::Dark;
  BackgroundTint tint_;
  std::array<ui::Color, kColCount> colors_{};
  std::array<SkinOverride, kSkinRoleCount> overrides_{};
};

/// Each channel moved by its offset and clamped; alpha kept.
ui::Color OffsetColor(ui::Color color, int dr, int dg, int db);
/// The accent of a help text's category.
ui::Color HelpCategoryColor(int category);

}  // namespace editor
