#include <gtest/gtest.h>

#include "editor/shell/overlay_panel.h"

namespace {

TEST(SectionBox, TheTitleIsUpperCasedAndCutAfter27CharactersNotBytes) {
  const struct {
    const char* title;
    const char* shown;
  } cases[] = {
      {"Licenses", "LICENSES"},
      {"", ""},
      {"abcdefghijklmnopqrstuvwxyz0123", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0"},
      // Two-byte letters count once, and none is split.
      {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9abcdefghijklmnop",
       "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9ABCDEFGHIJKLM"},
      {"Dossiers r\u00e9gl\u00e9s", "DOSSIERS R\u00e9GL\u00e9S"},
  };
  for (const auto& c : cases) EXPECT_EQ(SectionTitle(c.title), c.shown) << c.title;
}

TEST(SectionBox, TheCaptionStraddlesTheTopEdgeWithItsMarkerAtTheLeft) {
  const struct {
    ui::Rect box;
    float titleWidth;
    ui::Rect caption, marker, text;
  } cases[] = {
      // 10 px in from the left, 7 px above and below the top edge, 18 px past the text; a 3 x 8 marker at its left.
      {{100, 200, 400, 300}, 50, {110, 193, 192, 207}, {115, 196, 118, 204}, {124, 193, 174, 207}},
      {{0, 20, 60, 40}, 0, {10, 13, 42, 27}, {15, 16, 18, 24}, {24, 13, 24, 27}},
  };
  for (const auto& c : cases) {
    const SectionCaption caption = LayOutSectionCaption(c.box, c.titleWidth);
    EXPECT_EQ(caption.box, c.caption) << c.titleWidth;
    EXPECT_EQ(caption.marker, c.marker) << c.titleWidth;
    EXPECT_EQ(caption.text, c.text) << c.titleWidth;
  }
}

}  // namespace
