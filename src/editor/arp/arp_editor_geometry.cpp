/*
 * Computes the pattern editor's rectangles and the reverse lookups from a point to a step, row or
 * box. The constructor first cuts a strip off the top when tabs need one, and nearly everything
 * else is then measured from the remaining rectangle `c_`. The tabs, MOD buttons and dot are
 * placed relative to one another, in an order that depends on whether a header strip exists.
 */
#include "editor/arp/arp_editor_geometry.h"

#include <algorithm>
#include <cmath>

namespace editor {

// A pattern that fits one page gets as many columns as steps. Longer ones always show 32: length
// 40 gives 2 pages, and page 1 starts at step 32 with 24 columns past the end.
ArpPageInfo PageInfo(int length, int page) {
  const int l = std::clamp(length, 1, ArpPattern::kMaxSteps);
  if (l <= kArpStepsPerPage) return {1, 0, 0, l};
  const int pages = (l + kArpStepsPerPage - 1) / kArpStepsPerPage;
  const int shown = std::clamp(page, 0, pages - 1);
  return {pages, shown, shown * kArpStepsPerPage, kArpStepsPerPage};
}

// A requested strip height wins over the width test. Either way `c_` starts below `outer_`, so
// `HasTabStrip` is also true with a header strip, and code that tells them apart must ask
// `HasHeaderStrip` first.
ArpEditorGeometry::ArpEditorGeometry(const ui::Rect& bounds, int length, int page, bool fixedNotes, float stripHeight,
                                     float stripLeft)
    : outer_(bounds),
      c_(stripHeight > 0                       ? bounds.Inset(0, stripHeight, 0, 0)
         : bounds.Width() < kArpTabRowMinWidth ? bounds.Inset(0, kArpTabStripHeight, 0, 0)
                                               : bounds),
      stripHeight_(stripHeight),
      stripLeft_(stripLeft),
      length_(std::clamp(length, 1, ArpPattern::kMaxSteps)),
      rows_(fixedNotes ? 12 : 16),
      page_(PageInfo(length, page)) {}

ui::Rect ArpEditorGeometry::Body() const {
  const ui::Rect body = c_.Inset(3);
  // The 52 px keep the body clear of the slot and song strips, which are measured from the bottom
  // of `c_`.
  return {body.left, body.top, body.right, body.bottom - 52};
}

ui::Rect ArpEditorGeometry::Grid() const {
  const ui::Rect body = Body();
  // After the 3 px inset, 16 px more puts the grid's top at `c_.top + 19`, exactly where
  // `InHeader` ends.
  return {body.left, body.top + 16, body.right, body.bottom - 0.24f * body.Height() - 3};
}

ui::Rect ArpEditorGeometry::Lower() const {
  const ui::Rect body = Body();
  return {body.left, body.bottom - 0.24f * body.Height(), body.right, body.bottom};
}

int ArpEditorGeometry::StepAtX(float x) const {
  const float u = ColumnWidth();
  if (u <= 0) return -1;
  // Clamping sends an x outside the grid to the first or last column, so a drag may leave the grid
  // sideways.
  const int column = std::clamp(static_cast<int>(std::floor((x - Grid().left) / u)), 0, page_.columns - 1);
  const int step = column + page_.firstStep;
  return step < length_ ? step : -1;
}

int ArpEditorGeometry::RowAtY(float y) const {
  // Rows count upwards from the bottom. The minimum height avoids a division by zero in a
  // collapsed control.
  const float d = std::max(RowHeight(), 1e-3f);
  return std::clamp(static_cast<int>(std::floor((Grid().bottom - y) / d)), 0, rows_ - 1);
}

ui::Rect ArpEditorGeometry::PageButton(int page) const {
  constexpr float kLeft = 121;
  if (page < 0) return Header(kLeft, kLeft + 30);
  const float left = kLeft + 32 + 22 * static_cast<float>(page);
  return Header(left, left + 20);
}

ui::Rect ArpEditorGeometry::PageRow() const {
  return {PageButton(-1).left, c_.top + 4, PageButton(page_.pages - 1).right, c_.top + 17};
}

ui::Rect ArpEditorGeometry::TabPanel() const {
  return {Tab(kArpLaneTabs.front()).left - 4, outer_.top, ModDot().right + 4, outer_.top + stripHeight_ - 2};
}

ui::Rect ArpEditorGeometry::Tab(ArpLane lane) const {
  if (HasHeaderStrip()) {
    // Left to right from the strip's start, each a little wider than in the header row.
    float left = outer_.left + stripLeft_ + 4;
    for (const ArpLane each : kArpLaneTabs) {
      // Uses the tab width for either note mode, as PITCH and OCT are equally wide. VEL's 23
      // becomes 31 px here.
      const float width = std::round(1.17f * LaneInfo(each, false).tabWidth + 4);
      if (each == lane) return {left, outer_.top + 2, left + width, outer_.top + stripHeight_ - 4};
      left += width + 3;
    }
    return {};
  }
  // Right-aligned: the last tab ends 7 px from the edge, each earlier one 2 px before the next. In a strip of their
  // own they share out its width when it is narrower than their sum.
  const bool strip = HasTabStrip();
  float total = 0;
  for (const ArpLane each : kArpLaneTabs) total += LaneInfo(each, false).tabWidth + 2;
  const float room = outer_.Width() - 14;
  // At an outer width of 300 the room is 286 px, and widths and gaps both shrink by 286 / total so
  // the row still fits.
  const float scale = strip && total > room ? room / total : 1;
  const float top = strip ? outer_.top + 2 : c_.top + 4;
  float right = outer_.right - 7;
  for (int i = kArpLaneCount - 1; i >= 0; --i) {
    const float width = LaneInfo(kArpLaneTabs[static_cast<size_t>(i)], false).tabWidth * scale;
    if (kArpLaneTabs[static_cast<size_t>(i)] == lane) return {right - width, top, right, top + 13};
    right -= width + 2 * scale;
  }
  return {};
}

ui::Rect ArpEditorGeometry::ModDot() const {
  if (HasHeaderStrip()) {
    const ui::Rect tab = Tab(ArpLane::Mod);
    // Here the dot hangs off the buttons and the buttons off the MOD tab. Without a header strip
    // the buttons hang off the dot instead, so the two methods never call each other in a circle.
    const float side = std::min(16.0f, tab.Height()), left = ModButton(3).right + 7;
    const float middle = (tab.top + tab.bottom) / 2;
    return {left, middle - side / 2, left + side, middle + side / 2};
  }
  // Left of the tabs, or at the header row's right end when the tabs have a strip.
  const float left = HasTabStrip() ? c_.right - 7 + 8 : Tab(ArpLane::Vel).left;
  return {left - 22, c_.top + 4, left - 8, c_.top + 17};
}

ui::Rect ArpEditorGeometry::ModButton(int modLane) const {
  if (HasHeaderStrip()) {
    const ui::Rect tab = Tab(ArpLane::Mod);
    const float left = tab.right + 5 + 22 * static_cast<float>(modLane);
    return {left, tab.top, left + 20, tab.bottom};
  }
  // Button 3 ends 6 px left of the dot and each lower one sits 19 px further left, which leaves 3
  // px between the 16 px buttons.
  const float right = ModDot().left - 6 - 19 * static_cast<float>(3 - modLane);
  return {right - 16, c_.top + 4, right, c_.top + 17};
}

ui::Rect ArpEditorGeometry::StripBox(const ui::Rect& strip, int box) const {
  // Both strips divide into sixteenths after a 58 px margin, so song boxes line up under slot
  // boxes.
  const float width = (strip.Width() - 58) / 16;
  const float left = strip.left + 58 + width * static_cast<float>(box);
  return {left + 1.5f, strip.top, left + width - 1.5f, strip.bottom - 1};
}

ui::Rect ArpEditorGeometry::SongContents() const {
  const ui::Rect strip = SongStrip();
  return {SongBox(kNumArpSongs - 1).right + 10, strip.top, strip.right - 4, strip.bottom};
}

int ArpEditorGeometry::PatternBoxAt(ui::Point p) const {
  for (int slot = 0; slot < kNumArpPatterns; ++slot)
    if (PatternBox(slot).Contains(p)) return slot;
  return -1;
}

int ArpEditorGeometry::SongBoxAt(ui::Point p) const {
  for (int song = 0; song < kNumArpSongs; ++song)
    if (SongBox(song).Contains(p)) return song;
  return -1;
}

int ArpEditorGeometry::PatternDropAt(float x) const {
  if (x < PatternBox(0).left) return 0;
  if (x > PatternBox(kNumArpPatterns - 1).right) return kNumArpPatterns - 1;
  for (int slot = 0; slot < kNumArpPatterns; ++slot) {
    const ui::Rect box = PatternBox(slot);
    // Boxes are 3 px apart, so 1.5 px on each side closes the gap. On a shared edge the lower slot
    // wins.
    if (x >= box.left - 1.5f && x <= box.right + 1.5f) return slot;
  }
  return -1;
}

}  // namespace editor
