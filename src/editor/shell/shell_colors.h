/*
 * Fixes a set of interface colours at compile time; as inline constants they may be included in
 * many source files without clashing at link time.
 */
#pragma once

#include "ui/color.h"

// The shell's colours in the Dark theme.
namespace shell_color {

inline constexpr ui::Color kBackground = ui::Hex(0x2B2B2B);
inline constexpr ui::Color kOverlayShade = ui::Hex(0x040509, 205);
// The same colour as 0x1E2026 in the notation of its neighbours.
inline constexpr ui::Color kPanel = ui::Rgb(30, 32, 38);
inline constexpr ui::Color kButton = ui::Hex(0x2A2E34);
inline constexpr ui::Color kMenuField = ui::Hex(0x101216);
inline constexpr ui::Color kAccent = ui::Hex(0x28A050);
inline constexpr ui::Color kHighlight0 = ui::Hex(0x78C8FF), kHighlight1 = ui::Hex(0x8CC8BE);
inline constexpr ui::Color kText0 = ui::Hex(0xEBEBEB);
inline constexpr ui::Color kText9 = ui::Hex(0xE2EEFC), kText10 = ui::Hex(0xB0B6C4), kText11 = ui::Hex(0x96A0BE, 160);

}  // namespace shell_color
