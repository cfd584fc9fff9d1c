#pragma once

#include <string_view>

#include "editor/pages/page_kind.h"
#include "ui/color.h"
#include "ui/control.h"

namespace editor {

class Knob;
class Palette;
class Panel;

// What every page shares: its rectangle, its colours and the ways its sections place their controls. A control is
// always named by a section's handle; each helper takes null and then does nothing, so a display that no family
// made leaves its place empty.

/// The area of the pages, below the header and above the keyboard strip.
inline constexpr ui::Rect kPageRect{4, 64, 1588, 838};

/// The colours that the page builders receive: texts and labels of all pages, the VOICE page's panel fills, and the
/// three accents of its first oscillator, envelope and LFO headings.
struct PageColours {
  ui::Color text, label, caption, value, muted, heading;
  ui::Color voiceFill, voiceFrame;
  ui::Color osc1, env1, lfo1;
};
PageColours PageColoursFor(const Palette& palette);

/// Gives the control its drawing and hit rectangle; its children follow in its own layout.
void Place(ui::Control* control, const ui::Rect& rect);
/// Out of sight without being hidden: it and all below it get empty bounds, so that none draws or takes a click.
void Park(ui::Control* control);
/// Visibility, as `Sync` applies it.
void SetShown(ui::Control* control, bool shown);

/// The knob of a page's knob cell, and of a smaller one.
inline constexpr float kCellKnobDiameter = 42, kSmallKnobDiameter = 34;
/// Places the knob with the fixed diameter of a knob cell.
void PlaceKnob(Knob* knob, const ui::Rect& rect, float diameter = kCellKnobDiameter);

/// A rectangle of at most `width` x `height`, centred in `rect`.
ui::Rect CentreRectInside(const ui::Rect& rect, float width, float height);
/// The knob cell of column `index` in a row of columns of `columnWidth` from `left`.
ui::Rect ColumnCellRect(float left, float columnWidth, float top, float height, int index);

/// A column of equal rows, as the effect and sampler panels stack their boxes.
struct RowColumn {
  float left = 0, right = 0, top = 0;
  float rowHeight = 0, gap = 0;
  /// The height of a box centred in its row, for `RowRect`.
  float boxHeight = 0;

  /// The whole of row `row`.
  ui::Rect Row(int row) const;
  /// A box of `width` from `x`, centred in row `row`.
  ui::Rect RowRect(float x, float width, int row) const;
};

// The action buttons of the FX and SAMPLER pages (impulse responses, loading, saving, slicing) are
// `editor::ActionButton`s, whose look is the pages' one button style.

/// A coloured group panel behind a group of controls: the frame in the colour at alpha 150, radius 9, frame width
/// 1.5, and the heading, when there is one, in the colour as it is. Without a heading the panel keeps its own.
void StyleGroupPanel(Panel* panel, ui::Color colour, std::string_view heading = {});
inline constexpr int kGroupFrameAlpha = 150;
inline constexpr float kGroupRadius = 9, kGroupFrameWidth = 1.5f;

}  // namespace editor
