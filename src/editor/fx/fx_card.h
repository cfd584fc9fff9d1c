#pragma once

#include <span>
#include <vector>

#include "editor/fx/fx_cards.h"
#include "model/effects/fx_sends.h"
#include "ui/geometry.h"

namespace ui {
class Control;
}

namespace editor {

class Dropdown;
class FxScroller;
class Knob;
class MultiCheck;
class Panel;
class PowerPill;

/// The controls of one card of the rack, made from its `FxCardInfo`, and its place in the stack.
struct FxCard {
  const FxCardInfo* info = nullptr;
  const FxSendInfo* sends = nullptr;
  Panel* panel = nullptr;
  PowerPill* power = nullptr;
  MultiCheck* routing = nullptr;
  std::vector<Knob*> knobs;
  std::vector<Dropdown*> choosers;
  /// The onset's delay, attack and curve, for the effects that have an onset.
  std::vector<ui::Control*> onset;
  /// The card's displays and meters, made by the effect displays; null until they exist. `display` is the main one,
  /// `more` holds the others in the order the card's layout names them.
  ui::Control* display = nullptr;
  ui::Control* meter = nullptr;
  std::vector<ui::Control*> more;
  /// Controls of a few cards that are bound to no parameter of their own, or to several in turn: the reverb's impulse
  /// buttons, the rotary's heading, the equalizer's compare buttons and the caption of its selected band.
  ui::Control* loadIr = nullptr;
  ui::Control* clearIr = nullptr;
  ui::Control* heading = nullptr;
  ui::Control* compare = nullptr;
  ui::Control* bandCaption = nullptr;
  ui::Rect rect;  ///< Unscrolled; empty while not in the rack.

  /// The card's knob, chooser or switch bound to `param`; null when it has none.
  ui::Control* Find(ParamId param) const;
  /// The equalizer's chooser that stands where `band0Param` stands for the first band, whichever band it shows.
  Dropdown* FindBandChooser(ParamId band0Param) const;
  /// Every control of the card, for parking it.
  std::vector<ui::Control*> All() const;
};

/// The equalizer's bands, each with the same seven parameters from `kEqB0On`: on, type, stereo mode, frequency,
/// gain, Q and slope.
inline constexpr int kFxEqBands = 8, kFxEqBandStride = 7;
/// Band `band`'s parameter that stands where `band0Param` stands for the first band.
constexpr ParamId FxEqBandParam(int band, ParamId band0Param) {
  return static_cast<ParamId>(band0Param + kFxEqBandStride * band);
}

/// What the cards' layouts share: the knob box, the row of 22 px choosers and the column at the right of a card.
inline constexpr float kFxKnobBoxWidth = 72, kFxKnobBoxHeight = 76, kFxBarHeight = 22;
inline constexpr float kFxKnobColumnLimit = 110, kFxBarCellLimit = 170;

/// Hands the controls of one card to the rack's scroller at their unscrolled places in the card's slot.
class CardPlacer {
 public:
  CardPlacer(FxCard& card, FxScroller& scroller, const ui::Rect& slot)
      : card_(card), scroller_(scroller), slot_(slot) {}

  const ui::Rect& Slot() const { return slot_; }
  const FxCard& Card() const { return card_; }
  /// A placer of the same card into another slot, for a card made of two parts.
  CardPlacer Within(const ui::Rect& slot) const { return {card_, scroller_, slot}; }

  /// Null and unknown parameters place nothing.
  void Put(ui::Control* control, const ui::Rect& rect);
  void Put(ParamId param, const ui::Rect& rect);
  /// A knob box of at most `boxWidth` x 76, centred in the cell inset by 1 px at each side.
  void PutKnob(ParamId param, const ui::Rect& cell, float boxWidth = kFxKnobBoxWidth);
  /// A 22 px switch, at most 86 wide, centred in the cell.
  void PutPill(ParamId param, const ui::Rect& cell);
  /// Knobs in columns of `columnWidth` from `left`, in the row from `top` to `bottom`.
  void KnobRow(std::span<const ParamId> params, float left, float columnWidth, float top, float bottom,
               float boxWidth = kFxKnobBoxWidth);
  /// Knobs in `columns` columns, row after row, each row `rowHeight` high and 2 px below the one above.
  void KnobGrid(std::span<const ParamId> params, int columns, float left, float columnWidth, float top,
                float rowHeight);
  /// Choosers in cells of `cellWidth` from `left`, inset by 2 px at each side.
  void BarRow(std::span<const ParamId> params, float left, float cellWidth, float top, float bottom);

  /// The knob area that `Skeleton` leaves: its left edge, top, height and width, and the right edge of the card's
  /// left part, where the display column begins.
  struct Area {
    float left, top, height, width, right;
  };
  /// The common card: the panel, the knobs in one or two rows (two for more than four, or `rows`), the bar row of
  /// choosers below them and the main display in the right quarter. With `barBelow`, the knob area leaves room for a
  /// bar row that the card places itself.
  Area Skeleton(std::span<const ParamId> knobs, std::span<const ParamId> bar, int rows = 0, bool barBelow = false);
  /// The card whose knobs span the whole width in one row, with the bar row below them and no display column.
  Area WideSkeleton(std::span<const ParamId> knobs, std::span<const ParamId> bar);

 private:
  FxCard& card_;
  FxScroller& scroller_;
  ui::Rect slot_;
};

/// The layouts of the cards, one a function, for `FxCardInfo::layout`.
void LayoutGranularCard(CardPlacer& placer);
void LayoutCompressorCard(CardPlacer& placer);
void LayoutReverbCard(CardPlacer& placer);
void LayoutDelayCard(CardPlacer& placer);
void LayoutChorusCard(CardPlacer& placer);
void LayoutFlangerCard(CardPlacer& placer);
void LayoutDistortionCard(CardPlacer& placer);
void LayoutBitcrusherCard(CardPlacer& placer);
void LayoutRingModCard(CardPlacer& placer);
void LayoutPhaserCard(CardPlacer& placer);
void LayoutTransientCard(CardPlacer& placer);
void LayoutAutoWahCard(CardPlacer& placer);
void LayoutGateCard(CardPlacer& placer);
void LayoutFilterCard(CardPlacer& placer);
void LayoutTremoloCard(CardPlacer& placer);
void LayoutEqCard(CardPlacer& placer);
void LayoutMasterCard(CardPlacer& placer);

}  // namespace editor
