#pragma once

#include <string>

#include "ui/color.h"
#include "ui/geometry.h"

namespace editor {

/// The family a library wave belongs to by its index, 1..6: STANDARD, SIGNATURE, CINEMATIC, ORCHESTRA, GRANULAR, USER.
int WaveKindOfIndex(int index);
/// "STANDARD" .. "USER"; "?" for another kind.
std::string WaveKindName(int kind);
/// The colour of a family's cards.
ui::Color WaveKindColour(int kind);

/// How tall the browser wants to be for so many categories and for the cards of the chosen one.
struct WaveBrowserMetrics {
  static constexpr float kCategoryRow = 28, kCardPitch = 137.36f;
  float categoryHeight = 240, listHeight = 480, prefHeight = 480;
};
WaveBrowserMetrics ComputeWaveBrowserMetrics(int categories, int cards);

/// The browser's panel inside the editor area: below the control that opened it, or above it where there is no room,
/// and never outside the area.
struct WaveBrowserPanel {
  static constexpr float kWidth = 640, kCategoryWidth = 190;
  ui::Rect panel, categories, list, content;

  WaveBrowserPanel(const ui::Rect& area, const ui::Rect& anchor, const WaveBrowserMetrics& metrics);
  /// The room of the cards that the list shows at once.
  float VisibleHeight() const { return content.Height(); }
};

/// The cards of a category in two columns, in list coordinates: the scroll is not applied.
struct WaveCardGrid {
  static constexpr float kGap = 8, kMaxHeight = 150;
  float width = 0, height = 0;

  explicit WaveCardGrid(const ui::Rect& content);
  ui::Rect Card(const ui::Rect& content, int slot) const;
  /// The height of `cards` cards, 0 for none.
  float ContentHeight(int cards) const;
};

/// On a card: 1 over its favourite dot, 2 over its audition button, 0 elsewhere.
int WaveCardHotspot(const ui::Rect& card, ui::Point at);

/// The scroll bar of a list taller than its room.
struct WaveScrollBar {
  ui::Rect track;
  float thumbTop = 0, thumbLength = 0;

  /// No track when everything fits.
  WaveScrollBar(const ui::Rect& content, float contentHeight, float scroll);
  /// The scroll that puts the thumb's top at `top`.
  float ScrollForThumb(float top, float contentHeight, float visible) const;
};

/// The rows of the category column. With more folders than the column holds they scroll under it, a bar of their own
/// at its right, so that every category can be reached.
struct WaveCategoryColumn {
  static constexpr float kMargin = 8, kInset = 6, kRowHeight = 26, kBarRoom = 18;
  /// Where the rows show: the column less its margins, and less the bar's room when it scrolls.
  ui::Rect rows;
  float rowsHeight = 0;

  WaveCategoryColumn(const ui::Rect& column, int categories);
  bool Scrolls() const;
  float MaxScroll() const;
  /// No track when every row shows.
  WaveScrollBar Bar(float scroll) const { return WaveScrollBar(rows, rowsHeight, scroll); }
  ui::Rect Row(int category, float scroll) const;
};

}  // namespace editor
