#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ui/color.h"

namespace editor {

enum class Col : uint8_t;

/// The groups of colours that a skin recolours together. Their order is that of skin texts and files.
enum class SkinRole : uint8_t {
  Background,
  Panel,
  Frame,
  KnobRing,
  KnobBody,
  Text,
  Accent,
  Highlight,
  Mod,
  Display,
  Curve,
  Button,
  Tab,
  TabSel,
  Meter,
  Osc1,
  Osc2,
  Osc3,
  WhiteKeys,
  BlackKeys,
  PressedKeys,
  XyPad,
  XyStick,
  FaderCap,
  ArpMute,
  ArpRatchet,
  ArpTie,
  ArpGate,
  ArpPitch,
  ArpChord,
  ArpMod,
  ArpAccent,
  ArpDelay,
  ArpPattern,
  ArpSong,
  ArpPlaying,
};
inline constexpr int kSkinRoleCount = 36;
static_assert(static_cast<int>(SkinRole::ArpPlaying) + 1 == kSkinRoleCount);

struct SkinRoleInfo {
  std::string_view key;          ///< As in skin texts, such as "knobRing".
  std::string_view label;        ///< As the skin editor shows it.
  bool tints;                    ///< Its colours are scaled copies of the skin's colour; else all move by one offset.
  Col primary;                   ///< The colour whose value is the role's reference.
  std::span<const Col> members;  ///< The palette colours it recolours, the primary among them.
};

const SkinRoleInfo& RoleInfo(SkinRole role);
/// The role whose key is exactly `key`.
std::optional<SkinRole> FindSkinRole(std::string_view key);

/// A skin: role to 0xRRGGBB, in role order.
using SkinColorMap = std::map<SkinRole, uint32_t>;

/// "role=RRGGBB;role=RRGGBB". Items with an unknown key or a value of other than six hexadecimal digits are skipped;
/// a later item of a key replaces an earlier one.
SkinColorMap ParseSkinColorList(std::string_view text);
/// Upper-case digits, in role order.
std::string FormatSkinColorList(const SkinColorMap& skin);
/// The low 24 bits as six upper-case hexadecimal digits, as skins store and show colours.
std::string FormatHexColour(uint32_t rgb);

/// What a skin does to one role.
struct SkinOverride {
  bool active = false;
  bool tints = false;
  uint8_t r = 0, g = 0, b = 0;
  ui::Color reference = ui::kBlack;  ///< The role's primary colour just before the skin was applied.
};

/// The colour `color` becomes under the override (its alpha is kept).
ui::Color TintColor(const SkinOverride& entry, ui::Color color);

/// One of the skins that come with the instrument.
struct SkinPreset {
  std::string_view name;
  int theme;
  std::string_view colors;  ///< A skin text.
};
std::span<const SkinPreset> SkinPresets();

}  // namespace editor
