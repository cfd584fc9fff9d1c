/*
 * Turns counts and rectangles into the browser's layout, as plain arithmetic without drawing or
 * stored state. The metrics give the wanted heights, the panel fits them into the editor area and
 * cuts out the list's content rectangle, and the grid and scroll bar work from that rectangle. The
 * category column does the same for its own rows. Several constants depend on each other across
 * these types, so a margin or gap changed in one place can make a bar appear on a list that should
 * just fit.
 */
#include "editor/wavebrowser/wave_browser_geometry.h"

#include <algorithm>

namespace editor {
namespace {
/// Rounding may leave a list that fits a fraction of a pixel taller than its room.
constexpr float kSlack = 0.5f;
}  // namespace

// The ranges interleave: 64 to 69 return to the second and first families after the fourth has
// ended at 63. An index in no range, such as 70, 77 or a negative one, gets 6.
int WaveKindOfIndex(int index) {
  if ((index >= 0 && index <= 23) || (index >= 67 && index <= 69)) return 1;
  if ((index >= 24 && index <= 31) || (index >= 64 && index <= 66)) return 2;
  if (index >= 32 && index <= 47) return 3;
  if (index >= 48 && index <= 63) return 4;
  if (index >= 71 && index <= 76) return 5;
  return 6;
}

std::string WaveKindName(int kind) {
  static const char* const kNames[] = {"ALL", "STANDARD", "SIGNATURE", "CINEMATIC", "ORCHESTRA", "GRANULAR", "USER"};
  return kind >= 0 && kind <= 6 ? kNames[kind] : "?";
}

ui::Color WaveKindColour(int kind) {
  switch (kind) {
    case 1: return ui::Rgb(140, 200, 240);
    case 2: return ui::Rgb(240, 180, 100);
    case 3: return ui::Rgb(220, 140, 220);
    case 4: return ui::Rgb(160, 230, 170);
    case 5: return ui::Rgb(255, 170, 90);
    default: return ui::Rgb(180, 220, 255);
  }
}

// Two cards share a row, so 5 cards need 3 rows. With 10 categories and 6 cards the column wants
// 296 and the cards 3 * 137.36 + 28 = 440.08, which is the list's height; 20 cards would want
// 1401.6 and are held to 480, so they scroll.
WaveBrowserMetrics ComputeWaveBrowserMetrics(int categories, int cards) {
  WaveBrowserMetrics m;
  m.categoryHeight = static_cast<float>(categories) * WaveBrowserMetrics::kCategoryRow + 16;
  const float cardsHeight = static_cast<float>((cards + 1) / 2) * WaveBrowserMetrics::kCardPitch + 28;
  m.listHeight = std::min(std::max(m.categoryHeight, 480.0f), std::max(cardsHeight, 140.0f));
  m.prefHeight = std::max(m.categoryHeight, m.listHeight);
  return m;
}

// The left and top limits are applied last and win. In an area from 0 to 800, a panel 480 tall
// under an anchor at 400 to 420 would end at 900; above it would start at -80, so it moves to 0
// and overlaps the anchor.
WaveBrowserPanel::WaveBrowserPanel(const ui::Rect& area, const ui::Rect& anchor, const WaveBrowserMetrics& metrics) {
  const float width = std::min(kWidth, area.Width());
  const float height = std::min(area.Height(), metrics.prefHeight);
  float x = anchor.left, y = anchor.bottom;
  if (x + width > area.right) x = area.right - width;
  if (y + height > area.bottom) y = anchor.top - height;
  x = std::max(area.left, x);
  y = std::max(area.top, y);
  panel = {x, y, x + width, y + height};
  categories = {x, y, x + kCategoryWidth, y + std::min(height, metrics.categoryHeight)};
  list = {x + kCategoryWidth, y, panel.right, y + std::min(height, metrics.listHeight)};
  content = list.Inset(18, 18, 32, 18);
}

// At full panel width the content is 450 - 18 - 32 = 400 wide, so a card is 196 by 129.36. With
// the gap that makes the 137.36 of kCardPitch, which must change along with these numbers.
WaveCardGrid::WaveCardGrid(const ui::Rect& content) {
  width = (content.Width() - kGap) / 2;
  height = std::min(kMaxHeight, 0.66f * width);
}

ui::Rect WaveCardGrid::Card(const ui::Rect& content, int slot) const {
  const float left = content.left + static_cast<float>(slot % 2) * (width + kGap);
  const float top = content.top + static_cast<float>(slot / 2) * (height + kGap);
  return {left, top, left + width, top + height};
}

float WaveCardGrid::ContentHeight(int cards) const {
  return cards > 0 ? static_cast<float>((cards + 1) / 2) * (height + kGap) - kGap : 0;
}

// The right and bottom edges are exclusive, so a point at exactly card.left + 18 counts as 2 and
// not as both.
int WaveCardHotspot(const ui::Rect& card, ui::Point at) {
  const auto inside = [at](float l, float t, float r, float b) {
    return at.x >= l && at.x < r && at.y >= t && at.y < b;
  };
  if (inside(card.left + 2, card.bottom - 18, card.left + 18, card.bottom)) return 1;
  if (inside(card.left + 18, card.bottom - 18, card.left + 34, card.bottom)) return 2;
  return 0;
}

WaveScrollBar::WaveScrollBar(const ui::Rect& content, float contentHeight, float scroll) {
  const float visible = content.Height();
  if (contentHeight <= visible + kSlack) return;
  track = {content.right + 4, content.top, content.right + 14, content.bottom};
  // The thumb takes the visible share of the track but at least 40: 444 visible of 1365.6 gives
  // about 144.
  thumbLength = std::max(40.0f, visible * track.Height() / contentHeight);
  const float fraction = scroll > 0 ? scroll / std::max(1.0f, contentHeight - visible) : 0;
  thumbTop = track.top + (track.Height() - thumbLength) * std::min(fraction, 1.0f);
}

// Inverse of the constructor's thumbTop. A drag past either end is clamped, and the divisor of at
// least 1 covers a thumb that fills its track.
float WaveScrollBar::ScrollForThumb(float top, float contentHeight, float visible) const {
  const float fraction = std::clamp((top - track.top) / std::max(1.0f, track.Height() - thumbLength), 0.0f, 1.0f);
  return std::max(0.0f, contentHeight - visible) * fraction;
}

WaveCategoryColumn::WaveCategoryColumn(const ui::Rect& column, int categories) {
  const float gap = WaveBrowserMetrics::kCategoryRow - kRowHeight;
  rowsHeight = std::max(0.0f, static_cast<float>(categories) * WaveBrowserMetrics::kCategoryRow - gap);
  rows = {column.left, column.top + kMargin, column.right, column.bottom - kMargin};
  // Scrolls() needs rowsHeight and the height of rows, so both are set first. Narrowing the right
  // side leaves its answer unchanged.
  if (Scrolls()) rows.right -= kBarRoom;
}

// Must stay the same test as the one in WaveScrollBar, so that room is set aside exactly when
// Bar() has a track.
bool WaveCategoryColumn::Scrolls() const { return rowsHeight > rows.Height() + kSlack; }

float WaveCategoryColumn::MaxScroll() const { return std::max(0.0f, rowsHeight - rows.Height()); }

// The scroll is already subtracted, unlike in WaveCardGrid::Card, and a scrolled row may lie
// partly or wholly outside `rows`.
ui::Rect WaveCategoryColumn::Row(int category, float scroll) const {
  const float top = rows.top + WaveBrowserMetrics::kCategoryRow * static_cast<float>(category) - scroll;
  const float right = Scrolls() ? rows.right - 2 : rows.right - kInset;
  return {rows.left + kInset, top, right, top + kRowHeight};
}

}  // namespace editor
