/*
 * Gives each modulation source the colour and label the editor draws it with. Both lookups scan
 * one table by the source's number and fall back to shared defaults when no row matches. A row may
 * also hold a default itself, so a source can have its own colour without its own label, or the
 * reverse. The drag overlay takes its rings' and label's colour and its text from here.
 */
#include "editor/shell/mod_source_style.h"

namespace mod_style {
namespace {

// Used by rows 18 and 19, which have only a label of their own, and by sources without a row, such
// as 45.
constexpr ui::Color kUnlistedColor = ui::Rgb(200, 200, 220);
constexpr const char* kUnlistedName = "Mod";

// One row of the table; both lookups read it through the pointer that `Find` returns.
struct SourceStyle {
  // The numeric value of a `ModSourceId`, so a row must change with the enum's numbering.
  int source;
  ui::Color color;
  // Must not be null: the drag overlay measures it with `strlen`. Being a literal, it stays valid
  // after the lookup returns.
  const char* name;
};

// The sources with a colour or a label of their own.
constexpr SourceStyle kStyles[] = {
    {1, ui::Rgb(120, 220, 255), "LFO 1"},
    {2, ui::Rgb(220, 100, 255), "LFO 2"},
    {3, ui::Rgb(220, 160, 60), "ENV 2"},
    {4, ui::Rgb(255, 120, 80), "ENV 3"},
    {5, ui::Rgb(220, 230, 230), "Vel"},
    {6, ui::Rgb(200, 200, 255), "Key"},
    {7, ui::Rgb(180, 220, 220), "AT"},
    {8, ui::Rgb(240, 220, 120), "ModW"},
    {9, ui::Rgb(160, 250, 200), "LFO 3"},
    {10, ui::Rgb(255, 200, 90), "LFO 4"},
    {11, ui::Rgb(110, 230, 200), "ENV 1"},
    {12, ui::Rgb(100, 180, 255), "Macro 1"},
    {13, ui::Rgb(130, 200, 240), "Macro 2"},
    {14, ui::Rgb(160, 220, 230), "Macro 3"},
    {15, ui::Rgb(100, 240, 220), "Macro 4"},
    {16, ui::Rgb(250, 180, 200), "PB"},
    {17, ui::Rgb(200, 240, 220), "Expr"},
    {18, kUnlistedColor, "XY-X"},
    {19, kUnlistedColor, "XY-Y"},
    {20, ui::Rgb(110, 255, 200), kUnlistedName},
    {21, ui::Rgb(150, 230, 180), kUnlistedName},
    {22, ui::Rgb(180, 230, 160), kUnlistedName},
    {23, ui::Rgb(255, 120, 180), kUnlistedName},
    {24, ui::Rgb(100, 255, 200), kUnlistedName},
    {25, ui::Rgb(240, 180, 100), kUnlistedName},
    {26, ui::Rgb(240, 160, 130), kUnlistedName},
    {27, ui::Rgb(240, 140, 170), kUnlistedName},
    {28, ui::Rgb(240, 130, 220), kUnlistedName},
    {29, ui::Rgb(220, 110, 220), kUnlistedName},
    {30, ui::Rgb(220, 220, 200), kUnlistedName},
    {31, ui::Rgb(200, 220, 200), kUnlistedName},
    {32, ui::Rgb(120, 200, 240), kUnlistedName},
    {33, ui::Rgb(130, 200, 255), kUnlistedName},
    {34, ui::Rgb(180, 160, 255), kUnlistedName},
    {35, ui::Rgb(130, 230, 200), kUnlistedName},
    {36, ui::Rgb(240, 200, 110), kUnlistedName},
    {37, ui::Rgb(200, 140, 80), "ENV 4"},
    {38, ui::Rgb(220, 160, 100), "ENV 5"},
    {39, ui::Rgb(240, 180, 120), "ENV 6"},
    {52, ui::Rgb(140, 200, 255), "LFO 5"},
    {53, ui::Rgb(200, 120, 255), "LFO 6"},
    {54, ui::Rgb(120, 255, 170), "LFO 7"},
    {55, ui::Rgb(255, 150, 150), "LFO 8"},
    {56, ui::Rgb(180, 240, 160), "Oct Note"},
    {57, ui::Rgb(150, 220, 255), "Stereo"},
    {58, ui::Rgb(255, 175, 90), "XMorph A"},
    {59, ui::Rgb(120, 200, 255), "XMorph B"},
    {60, ui::Rgb(255, 140, 120), "XMorph 2 A"},
    {61, ui::Rgb(150, 160, 255), "XMorph 2 B"},
    {62, ui::Rgb(214, 220, 228), "Arp 1 Mod 1"},
    {63, ui::Rgb(190, 198, 210), "Arp 1 Mod 2"},
    {64, ui::Rgb(166, 176, 192), "Arp 1 Mod 3"},
    {65, ui::Rgb(142, 154, 174), "Arp 1 Mod 4"},
    {66, ui::Rgb(200, 220, 240), "Arp 2 Mod 1"},
    {67, ui::Rgb(176, 200, 228), "Arp 2 Mod 2"},
    {68, ui::Rgb(152, 180, 216), "Arp 2 Mod 3"},
    {69, ui::Rgb(128, 160, 204), "Arp 2 Mod 4"},
};

// Null when no row matches, which callers must test. The pointer leads into the constant table and
// never dangles.
const SourceStyle* Find(ModSourceId source) {
  // Rows are matched by number, not used as an index: the numbers start at 1 and jump from 39 to
  // 52. If a number stood twice, the first row would win.
  for (const SourceStyle& style : kStyles)
    if (style.source == static_cast<int>(source)) return &style;
  return nullptr;
}

}  // namespace

ui::Color ModSourceColor(ModSourceId source) {
  // Tested before the table, since the fallback for a missing row is an opaque grey and not
  // transparent.
  if (source == ModSourceId::Off) return ui::Rgba(0, 0, 0, 0);
  const SourceStyle* style = Find(source);
  return style ? style->color : kUnlistedColor;
}

// Has no case for `Off`, unlike the colour: it goes through the table as other sources do. Source
// 20 finds a row yet still reads "Mod", as its row holds the default.
const char* ModSourceShortName(ModSourceId source) {
  const SourceStyle* style = Find(source);
  return style ? style->name : kUnlistedName;
}

}  // namespace mod_style
