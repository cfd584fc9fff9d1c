/*
 * Pins the colours that the editor draws with to exact values. A Palette is built from
 * LookSettings: the theme picks the base colours, a custom background tints some of them, and a
 * skin recolours the roles that it names. BackgroundTint and TintColor are also tested alone, as
 * the arithmetic behind those steps, and the skin text functions as the way in for a skin's
 * colours. LookPoll watches the settings and hands out a new palette after a change.
 */
#include "editor/theme/palette.h"

#include <gtest/gtest.h>

#include "editor/theme/look_poll.h"
#include "editor/theme/skin_roles.h"

namespace editor {
namespace {

uint32_t Rgb(ui::Color c) { return c.ToHex(); }

// A theme number that is not known, here 7 and -1, gives the Dark colours. Alpha is checked apart
// because Rgb leaves it out: Frame0 in theme 1 is 0x5A78B4 at alpha 120.
TEST(Palette, ThemesSetTheirColoursAndOthersFallBackToDark) {
  const struct {
    int theme;
    Col col;
    uint32_t rgb;
    int alpha;
  } cases[] = {{0, Col::Accent0, 0x28A050, 255}, {1, Col::Accent0, 0x5AAAFF, 255},     {6, Col::TabSel2, 0xDCC8F0, 255},
               {1, Col::Frame0, 0x5A78B4, 120},  {0, Col::Frame0, 0x48BEA5, 255},      {2, Col::Button9, 0x7D705C, 90},
               {3, Col::Text4, 0xC3BCD2, 255},   {5, Col::Curve6, 0xB4B4B4, 22},       {7, Col::Accent0, 0x28A050, 255},
               {-1, Col::Panel0, 0x303030, 255}, {4, Col::OverlayShade, 0x000000, 205}};
  for (const auto& c : cases) {
    const Palette palette(LookSettings{.theme = c.theme});
    EXPECT_EQ(Rgb(palette[c.col]), c.rgb) << c.theme << " " << static_cast<int>(c.col);
    EXPECT_EQ(palette[c.col].a, c.alpha) << c.theme << " " << static_cast<int>(c.col);
  }
  EXPECT_EQ(ThemeName(4), "Black");
  EXPECT_EQ(ThemeName(9), "Dark");
}

TEST(Palette, TheBlackThemeGreysNamedColoursUnlessABackgroundIsChosen) {
  const Palette black(LookSettings{.theme = 4});
  // The grey is the colour's luma: 0.299 * 100 + 0.587 * 180 + 0.114 * 255 = 164.6, rounded to
  // 165, which is 0xA5.
  EXPECT_EQ(Rgb(black.Themed(ui::Hex(0x64B4FF))), 0xA5A5A5u);
  EXPECT_EQ(black.Themed(ui::Hex(0x64B4FF, 40)).a, 40);
  EXPECT_EQ(Rgb(Palette(LookSettings{.theme = 0}).Themed(ui::Hex(0x64B4FF))), 0x64B4FFu);
  const Palette tinted(LookSettings{.theme = 4, .customBackground = 0x203040});
  // With a background chosen, the tint takes the place of the greying.
  EXPECT_EQ(tinted.Themed(ui::Hex(0x64B4FF)), tinted.Tint().Apply(ui::Hex(0x64B4FF)));
  EXPECT_NE(Rgb(tinted.Themed(ui::Hex(0x64B4FF))), 0xA5A5A5u);
}

TEST(Palette, SmallColourRules) {
  // Channels stop at the ends of their range instead of wrapping: 250 + 12 gives 255, and 5 - 12
  // gives 0.
  EXPECT_EQ(Rgb(OffsetColor(ui::Hex(0xFAFAFA), 12, 12, 12)), 0xFFFFFFu);
  EXPECT_EQ(Rgb(OffsetColor(ui::Hex(0x050505), -12, -12, -12)), 0x000000u);
  EXPECT_EQ(Rgb(HelpCategoryColor(0)), 0xD2D7E1u);
  // An index past the categories takes the colour of category 0.
  EXPECT_EQ(Rgb(HelpCategoryColor(200)), 0xD2D7E1u);
  EXPECT_EQ(Rgb(HelpCategoryColor(3)), 0x5ACDF0u);
}

TEST(BackgroundTint, LiftsDarkColoursTowardsTheBackgroundsHue) {
  EXPECT_FALSE(BackgroundTint(-1).IsOn());
  // A background counts from 0, which is black and does tint, up to 0xFFFFFF; outside that range
  // Apply returns its input.
  EXPECT_FALSE(BackgroundTint(0x1000000).IsOn());
  EXPECT_EQ(BackgroundTint(-1).Apply(ui::Hex(0x123456)), ui::Hex(0x123456));
  // A blue background of luma 41: factors (R 0.45, B 2.56); a grey of luma 43 stays near its level but turns blue.
  const BackgroundTint blue(0x2040A0);
  const ui::Color tinted = blue.Apply(ui::Hex(0x2B2B2B, 200));
  EXPECT_EQ(tinted.a, 200);
  EXPECT_GT(tinted.b, tinted.g);
  EXPECT_GT(tinted.g, tinted.r);
  const float luma = 0.299f * tinted.r + 0.587f * tinted.g + 0.114f * tinted.b;
  // The background's luma is 65.4, which over 48 gives a brightness of 1.36, so the grey of 43
  // should land near 58.6. The same pair in WorkedValues gives 0x2E3A5E, whose luma is 58.5.
  EXPECT_NEAR(luma, 43 * (0.299f * 32 + 0.587f * 64 + 0.114f * 160) / 48, 2);
  // Bright colours keep their level.
  const ui::Color white = blue.Apply(ui::Hex(0xF0F0F0));
  EXPECT_GE(std::max({white.r, white.g, white.b}), 200);
}

TEST(Palette, ABackgroundColourTintsOnlyItsColours) {
  const Palette plain, tinted(LookSettings{.customBackground = 0x402010});
  EXPECT_NE(tinted[Col::Background0], plain[Col::Background0]);
  EXPECT_NE(tinted[Col::Button8], plain[Col::Button8]);
  EXPECT_EQ(tinted[Col::Text0], plain[Col::Text0]);
  EXPECT_EQ(tinted[Col::Accent0], plain[Col::Accent0]);
}

TEST(BackgroundTint, WorkedValues) {
  const struct {
    int background;
    uint32_t colour, tinted;
  } cases[] = {
      {0x000000, 0x404040, 0x282828},  // no hue: grey stays grey, lowered by the least brightness, 0.6
      {0x2040A0, 0x2B2B2B, 0x2E3A5E},  // blue, pulled back toward the level where it overshoots the ceiling
      {0x2040A0, 0xF0F0F0, 0xE4EBFF},  // a bright colour keeps its level, at most 235, and takes the hue
      {0xFF0000, 0x202020, 0x4B2020},  // a saturated background lifts dark colours by the most brightness, 1.4
  };
  // The red row shows the upper limit: its luma of 76.2 over 48 would be 1.59, held at 1.4. The
  // grey of 32 therefore goes to about 44.8, and 0x4B2020 has a luma of 44.9.
  for (const auto& c : cases)
    EXPECT_EQ(Rgb(BackgroundTint(c.background).Apply(ui::Hex(c.colour))), c.tinted) << std::hex << c.background;
}

TEST(SkinText, ParsingSkipsWhatItCannotReadAndFormattingGivesItBack) {
  // Four entries fall out: an unknown key, a value of five digits, an empty entry and a key
  // without a value. Lower-case digits are read, but written back in upper case.
  const SkinColorMap skin = ParseSkinColorList("background=0A1520;bogus=FFFFFF;text=12345;panel=0f1e2c;;frame");
  EXPECT_EQ(skin, (SkinColorMap{{SkinRole::Background, 0x0A1520}, {SkinRole::Panel, 0x0F1E2C}}));
  EXPECT_EQ(FormatSkinColorList(skin), "background=0A1520;panel=0F1E2C");
  EXPECT_EQ(ParseSkinColorList(FormatSkinColorList(skin)), skin);
  EXPECT_EQ(ParseSkinColorList("text=ABCDEF;text=123456").at(SkinRole::Text), 0x123456u);
  EXPECT_TRUE(ParseSkinColorList("").empty());
  EXPECT_EQ(FormatSkinColorList({}), "");
  EXPECT_FALSE(FindSkinRole("Text"));
  EXPECT_EQ(FindSkinRole("arpPlaying"), SkinRole::ArpPlaying);
  EXPECT_EQ(FormatHexColour(0xFF0a0b0c), "0A0B0C") << "alpha and other high bits are dropped";
  EXPECT_EQ(FormatHexColour(0), "000000");
}

TEST(SkinRoles, EveryPaletteColourOfARoleBelongsToItAlone) {
  int members = 0;
  std::array<int, kColCount> owners{};
  for (int role = 0; role < kSkinRoleCount; ++role) {
    const SkinRoleInfo& info = RoleInfo(static_cast<SkinRole>(role));
    EXPECT_EQ(FindSkinRole(info.key), static_cast<SkinRole>(role)) << info.key;
    EXPECT_NE(std::ranges::find(info.members, info.primary), info.members.end()) << info.key;
    for (const Col col : info.members) ++owners[static_cast<size_t>(col)];
    members += static_cast<int>(info.members.size());
  }
  // Together with the two checks below, this total shows that every palette colour but the four
  // listed has exactly one role. A colour added to the palette but to no role breaks the sum.
  EXPECT_EQ(members, kColCount - 4);
  for (const int count : owners) EXPECT_LE(count, 1);
  for (const Col none : {Col::OverlayShade, Col::FaderTrack, Col::MenuField, Col::ModGlow})
    EXPECT_EQ(owners[static_cast<size_t>(none)], 0);
}

TEST(TintColor, OffsetAndTintModes) {
  const SkinOverride panel{
      .active = true, .tints = false, .r = 0x22, .g = 0x14, .b = 0x0D, .reference = ui::Hex(0x303030)};
  // Without tints the override's distance from its reference is added to each channel: red is 18 +
  // (34 - 48) = 4, while green and blue fall below 0 and stop there.
  EXPECT_EQ(Rgb(TintColor(panel, ui::Hex(0x121016))), 0x040000u);
  const SkinOverride text{
      .active = true, .tints = true, .r = 0xF6, .g = 0xE3, .b = 0xD3, .reference = ui::Hex(0xEBEBEB)};
  EXPECT_EQ(Rgb(TintColor(text, ui::Hex(0xEBEBEB))), 0xF6E3D3u);
  // With tints the override's colour is scaled by the luma of the input over that of the
  // reference: 142.6 / 235 = 0.607, so 246, 227 and 211 become 149, 138 and 128.
  EXPECT_EQ(Rgb(TintColor(text, ui::Hex(0x918AA0))), 0x958A80u);
  EXPECT_EQ(TintColor(text, ui::Hex(0x918AA0, 77)).a, 77);
  const SkinOverride ring{
      .active = true, .tints = true, .r = 0x4C, .g = 0xC9, .b = 0xF0, .reference = ui::Hex(0x28A050)};
  // Black would scale to nothing; the scale stops at 0.15 instead, so 76, 201 and 240 become 11,
  // 30 and 36.
  EXPECT_EQ(Rgb(TintColor(ring, ui::Hex(0x000000))), 0x0B1E24u);
  const SkinOverride blackReference{.active = true, .tints = true, .r = 100, .g = 50, .b = 20, .reference = ui::kBlack};
  // A black reference has a luma of 0, which cannot be divided by. The scale comes out as 2.5, so
  // 100, 50 and 20 become 250, 125 and 50.
  EXPECT_EQ(Rgb(TintColor(blackReference, ui::Hex(0xFFFFFF))), 0xFA7D32u);
}

TEST(Palette, ASkinRecoloursItsRolesAndNamedColours) {
  const Palette plain;
  EXPECT_EQ(plain.Skin(SkinRole::Text, ui::Hex(0x918AA0)), ui::Hex(0x918AA0));
  const Palette skinned(LookSettings{.skin = ParseSkinColorList("text=F6E3D3;panel=22140D")});
  EXPECT_EQ(Rgb(skinned[Col::Text0]), 0xF6E3D3u);
  EXPECT_EQ(Rgb(skinned[Col::Text5]), 0x958A80u);
  EXPECT_EQ(Rgb(skinned[Col::Panel1]), 0x040000u);
  EXPECT_EQ(skinned[Col::Accent0], plain[Col::Accent0]);
  // Skin gives a colour passed by value the same treatment that Text5 had in the palette; a role
  // that the skin does not name returns it unchanged.
  EXPECT_EQ(Rgb(skinned.Skin(SkinRole::Text, ui::Hex(0x918AA0))), 0x958A80u);
  EXPECT_EQ(skinned.Skin(SkinRole::Accent, ui::Hex(0x918AA0)), ui::Hex(0x918AA0));
  // Removing the skin gives every colour back.
  const Palette undone(LookSettings{});
  for (int i = 0; i < kColCount; ++i) EXPECT_EQ(undone[static_cast<Col>(i)], plain[static_cast<Col>(i)]) << i;
}

TEST(SkinPresets, AllEightReadCompletelyAndChooseTheDarkTheme) {
  ASSERT_EQ(SkinPresets().size(), 8u);
  for (const SkinPreset& preset : SkinPresets()) {
    EXPECT_EQ(preset.theme, 0) << preset.name;
    const SkinColorMap skin = ParseSkinColorList(preset.colors);
    EXPECT_GE(skin.size(), 17u) << preset.name;
    // The parser drops what it cannot read without an error, so comparing with the number of
    // entries, one more than the semicolons, is what exposes a mistyped or repeated role.
    EXPECT_EQ(skin.size(), static_cast<size_t>(std::ranges::count(preset.colors, ';') + 1)) << preset.name;
  }
  EXPECT_EQ(SkinPresets().front().name, "Deep Ocean");
}

TEST(LookPoll, AChangeWaitsForItsPollAndForTheUserToFinish) {
  LookSettings look;
  bool busy = false;
  LookPoll poll([&] { return look; }, [&] { return busy; });
  EXPECT_FALSE(poll.Poll(0));
  look.theme = 2;
  EXPECT_FALSE(poll.Poll(300));
  busy = true;
  EXPECT_FALSE(poll.Poll(600));
  busy = false;
  // Being idle again is not enough: nothing comes at 900, and the call at 1200 delivers the
  // change.
  EXPECT_FALSE(poll.Poll(900));
  const auto palette = poll.Poll(1200);
  ASSERT_TRUE(palette);
  EXPECT_EQ(palette->GetTheme(), Theme::Solar);
  EXPECT_FALSE(poll.Poll(1800));
}

}  // namespace
}  // namespace editor
