#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/effects/fx_id.h"
#include "model/effects/fx_sends.h"
#include "model/params/param_ids.h"
#include "ui/color.h"

namespace editor {

/// A knob of an effect card.
struct FxKnobRow {
  ParamId param;
  std::string_view label;
};

/// A chooser of an effect card: its parameter, its items separated by '|', the small caption that the closed
/// chooser shows beside its value, its text size, and the glyphs its open list draws beside the items: one kind for
/// every row, or one a row (`DrawItemGlyph`).
struct FxChooserRow {
  ParamId param;
  std::string_view items;
  std::string_view caption = {};
  float textSize = 9;
  int glyph = 0;
  std::span<const int> glyphs = {};
};

class CardPlacer;
/// Places the interior of one card in its slot of the stack.
using FxCardLayout = void (*)(CardPlacer& placer);

/// One card of the effects rack: what it is called and coloured, how tall it is in the stack, and the controls that
/// it holds, in their order. The builder, the layout and the chain strip all read these rows.
struct FxCardInfo {
  FxId id;
  std::string_view title;
  ui::Color colour;
  float height;
  std::string_view chip;  ///< The name on the signal chain strip.
  ui::Color chipColour;
  std::span<const FxKnobRow> knobs;
  std::span<const FxChooserRow> choosers;
  FxCardLayout layout = nullptr;
  int icon = 0;  ///< The sign beside the title (`DrawPanelIcon`); 0 for none.
};

/// The master section: the limiter, the stereo tool and the volume of the whole mix.
const FxCardInfo& MasterCard();

/// The items of a chooser row: its text split at each '|'.
std::vector<std::string> SplitItems(std::string_view items);

/// Every card that the rack can stack, in the order of `kFxSends`.
std::span<const FxCardInfo> FxCards();
/// The card of an effect; null for those that have none (the retired slot, the limiter and the stereo tool).
const FxCardInfo* FindFxCard(FxId id);

}  // namespace editor
