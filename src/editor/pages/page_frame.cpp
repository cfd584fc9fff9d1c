/*
 * Fixed colours and small placement helpers that sections call from their layouts to put controls
 * into scene rectangles. The geometry functions are pure arithmetic on their arguments, so laying
 * out twice with the same area gives the same rectangles. The helpers that take a control pointer
 * return at once on null.
 */
#include "editor/pages/page_frame.h"

#include <string>

#include "editor/shell/mod_source_style.h"
#include "editor/theme/palette.h"
#include "editor/widgets/frames.h"
#include "editor/widgets/knob.h"

namespace editor {
namespace {

constexpr float kCellWidth = 72, kCellHeight = 76;

// Goes down the whole tree, since a child keeps its own rectangle when only its parent is emptied.
void ClearBounds(ui::Control& control) {
  control.SetBounds({});
  for (const auto& child : control.Children()) ClearBounds(*child);
}

}  // namespace

PageColours PageColoursFor(const Palette& palette) {
  return {.text = palette[Col::Text0],
          .label = ui::Rgb(150, 150, 150),
          .caption = ui::Rgb(160, 160, 160),
          .value = ui::Rgb(200, 200, 200),
          .muted = ui::Rgb(180, 180, 180),
          .heading = ui::Rgb(200, 215, 235),
          .voiceFill = ui::Rgb(22, 23, 28),
          .voiceFrame = ui::Rgb(35, 44, 68),
          .osc1 = palette[Col::Osc1],
          .env1 = mod_style::ModSourceColor(ModSourceId::Env1),
          .lfo1 = mod_style::ModSourceColor(ModSourceId::Lfo1)};
}

void Place(ui::Control* control, const ui::Rect& rect) {
  if (control) control->SetBounds(rect);
}

void Park(ui::Control* control) {
  if (control) ClearBounds(*control);
}

// `IsHidden() == shown` holds just when the state is wrong, so a repeated `Sync` makes no needless
// `SetHidden` call.
void SetShown(ui::Control* control, bool shown) {
  if (control && control->IsHidden() == shown) control->SetHidden(!shown);
}

void PlaceKnob(Knob* knob, const ui::Rect& rect, float diameter) {
  if (!knob) return;
  knob->SetBounds(rect);
  knob->SetKnobSize(diameter);
}

ui::Rect CentreRectInside(const ui::Rect& rect, float width, float height) { return rect.Centred(width, height); }

// With `left` 10, `columnWidth` 100 and `index` 2 the column spans 210 to 310, and the 72 wide
// cell sits at 224 to 296.
ui::Rect ColumnCellRect(float left, float columnWidth, float top, float height, int index) {
  const float x = left + static_cast<float>(index) * columnWidth;
  return CentreRectInside({x, top, x + columnWidth, top + height}, kCellWidth, kCellHeight);
}

ui::Rect RowColumn::Row(int row) const {
  const float rowTop = top + (rowHeight + gap) * static_cast<float>(row);
  return {left, rowTop, right, rowTop + rowHeight};
}

// Half the spare height goes above the box: a 30 high box in a 40 high row starts 5 below the
// row's top.
ui::Rect RowColumn::RowRect(float x, float width, int row) const {
  const float boxTop = Row(row).top + (rowHeight - boxHeight) / 2;
  return {x, boxTop, x + width, boxTop + boxHeight};
}

void StyleGroupPanel(Panel* panel, ui::Color colour, std::string_view heading) {
  if (!panel) return;
  panel->SetFrameColor(colour.WithAlpha(kGroupFrameAlpha));
  panel->SetRadius(kGroupRadius);
  panel->SetFrameWidth(kGroupFrameWidth);
  if (!heading.empty()) panel->SetTitle(std::string(heading), colour);
}

}  // namespace editor
