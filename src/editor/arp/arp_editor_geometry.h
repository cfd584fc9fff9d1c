#pragma once

#include "editor/arp/arp_lanes.h"
#include "ui/geometry.h"

namespace editor {

/// The steps one page of the note grid shows: up to 32 columns.
struct ArpPageInfo {
  int pages = 1, page = 0, firstStep = 0, columns = 16;
};
inline constexpr int kArpStepsPerPage = 32;
/// Below this width the lane tabs move to a strip above the header row.
inline constexpr float kArpTabRowMinWidth = 660;
inline constexpr float kArpTabStripHeight = 18;
ArpPageInfo PageInfo(int length, int page);

/// Where everything of the pattern editor lies, for one pattern length, page and row count. Plain arithmetic on the
/// control's rectangle, so that drawing and clicks agree and both are tested without a window.
class ArpEditorGeometry {
 public:
  /// With `stripHeight` the page gives the tabs a strip that starts `stripLeft` in, and the header row gains the
  /// shift of the slot and the generator.
  ArpEditorGeometry(const ui::Rect& bounds, int length, int page, bool fixedNotes, float stripHeight = 0,
                    float stripLeft = 0);

  /// The content below the tab strip; the whole rectangle when the tabs share the header row.
  const ui::Rect& Bounds() const { return c_; }
  /// A rectangle too narrow for the tabs beside the length and page controls gives them a strip of their own.
  bool HasTabStrip() const { return c_.top > outer_.top; }
  /// The strip that the page asked for, with the shift and the generator.
  bool HasHeaderStrip() const { return stripHeight_ > 0; }
  ui::Rect Body() const;
  /// The note grid.
  ui::Rect Grid() const;
  /// The lane below it, which shows one step value at a time.
  ui::Rect Lower() const;
  const ArpPageInfo& Page() const { return page_; }
  int Length() const { return length_; }
  int Rows() const { return rows_; }
  float ColumnWidth() const { return Grid().Width() / static_cast<float>(page_.columns); }
  float RowHeight() const { return Grid().Height() / static_cast<float>(rows_); }
  /// The span of a visible column, 0..columns - 1.
  float ColumnLeft(int column) const { return Grid().left + static_cast<float>(column) * ColumnWidth(); }
  /// Top and bottom of a row, row 0 at the bottom.
  float RowTop(int row) const { return Grid().bottom - static_cast<float>(row + 1) * RowHeight(); }
  /// The step of the column under x, or -1 when it lies at or past the length.
  int StepAtX(float x) const;
  int RowAtY(float y) const;

  // The header row.
  bool InHeader(ui::Point p) const { return p.y < c_.top + 19; }
  ui::Rect LengthLabel() const { return Header(7, 49); }
  ui::Rect LengthMinus() const { return Header(51, 67); }
  ui::Rect LengthValue() const { return Header(69, 95); }
  ui::Rect LengthPlus() const { return Header(97, 113); }
  ui::Rect LengthControl() const { return Header(7, 113); }
  /// -1 is the label "PAGE".
  ui::Rect PageButton(int page) const;
  ui::Rect PageRow() const;
  ui::Rect Tab(ArpLane lane) const;
  /// The MOD lane's buttons 1..4 and the dot that drags its source onto a knob.
  ui::Rect ModButton(int modLane) const;
  ui::Rect ModDot() const;
  // With a header strip: the slot's shift, and the generator's key, scale and button.
  ui::Rect ShiftLabel() const { return Header(247, 281); }
  ui::Rect ShiftMinus() const { return Header(283, 299); }
  ui::Rect ShiftValue() const { return Header(301, 331); }
  ui::Rect ShiftPlus() const { return Header(333, 349); }
  ui::Rect ShiftControl() const { return Header(247, 349); }
  ui::Rect GenerateButton() const { return {c_.right - 81, c_.top + 4, c_.right - 7, c_.top + 17}; }
  ui::Rect ScaleBox() const {
    return {GenerateButton().left - 118, c_.top + 4, GenerateButton().left - 6, c_.top + 17};
  }
  ui::Rect KeyBox() const { return {ScaleBox().left - 50, c_.top + 4, ScaleBox().left - 4, c_.top + 17}; }
  /// The panel behind the tabs in the header strip.
  ui::Rect TabPanel() const;

  // The slot and song strips.
  ui::Rect PatternStrip() const { return {c_.left + 3, c_.bottom - 50, c_.right - 3, c_.bottom - 29}; }
  ui::Rect SongStrip() const { return {c_.left + 3, c_.bottom - 24, c_.right - 3, c_.bottom - 3}; }
  ui::Rect PatternBox(int slot) const { return StripBox(PatternStrip(), slot); }
  ui::Rect SongBox(int song) const { return StripBox(SongStrip(), song); }
  /// The area right of the song boxes that lists the selected song.
  ui::Rect SongContents() const;
  int PatternBoxAt(ui::Point p) const;
  int SongBoxAt(ui::Point p) const;
  /// Where a slot dragged to x would land: the box within 1.5 px, or the first or last past the ends.
  int PatternDropAt(float x) const;

 private:
  ui::Rect Header(float from, float to) const { return {c_.left + from, c_.top + 4, c_.left + to, c_.top + 17}; }
  ui::Rect StripBox(const ui::Rect& strip, int box) const;

  ui::Rect outer_, c_;
  float stripHeight_, stripLeft_;
  int length_, rows_;
  ArpPageInfo page_;
};

}  // namespace editor
