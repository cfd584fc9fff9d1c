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

}  // namespace
