/*
 * Keeps the type and slope dropdowns of a voice filter in step with the filter's model. Each tick
 * first compares the rows in place with those the model calls for, rebuilds them only on a
 * difference, and then runs the base dropdown's tick. The model is read through the window's
 * ParamEdits and counts as 0 without them. A stored type that the model does not offer is not
 * rewritten here; only the row shown for it is mapped.
 */
#include "editor/voice/filter_type_list.h"

#include <algorithm>
#include <string>
#include <vector>

#include "editor/editor_context.h"
#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/voice/filter_section.h"
#include "model/params/param_families.h"

namespace editor {
namespace {

constexpr int kLowPass = 0, kHighPass = 1, kBandPass = 2, kNotch = 3, kPeak = 4, kAllPass = 5;
constexpr int kLadder = 1, kSmooth = 6, kScream = 8;

// A name's index is its type value, and FollowModel cuts the list from the back, so the order must
// not change.
const std::vector<std::string> kTypeNames{"LP", "HP", "BP", "Notch", "Peak", "AP"};
/// The pictures beside the rows: the response of each type.
const std::vector<int> kTypeGlyphs{37, 38, 81, 82, 83, 84};

const std::vector<std::string> kSlopeNames{"12dB", "24dB"}, kNotchNames{"2 Notch", "4 Notch"};
/// The pictures beside the rows of the slope list: the steepness of each slope.
const std::vector<int> kSlopeGlyphs{39, 40};

}  // namespace

// Out-of-range types are clamped before the mapping: with model 8 a stored 9 becomes 5 and then
// plays as 3, while with model 1 it plays as 0.
int FilterTypePlayed(int model, int type) {
  type = std::clamp(type, kLowPass, kAllPass);
  if (model == kLadder) return type == kHighPass || type == kBandPass ? type : kLowPass;
  if (model == kSmooth || model == kScream) return type == kPeak ? kBandPass : type == kAllPass ? kNotch : type;
  return type;
}

FilterTypeList::FilterTypeList(EditorContext& context, int filter)
    : Dropdown(context, ui::Rect{}, kFilterIds.type[static_cast<size_t>(filter)], kTypeNames, kTypeGlyphs),
      filter_(filter) {
  SetValueTable({kLowPass, kHighPass, kBandPass, kNotch, kPeak, kAllPass});
  // The played type serves as the row index because the value table counts up from 0; without
  // parameters the index is -1.
  SetIndexGetter([this]() -> int {
    const ParamEdits* params = Context().Links().params;
    return params ? FilterTypePlayed(Model(), params->Index(static_cast<ParamId>(Param()))) : -1;
  });
}

int FilterModelOf(EditorContext& context, int filter) {
  const ParamEdits* params = context.Links().params;
  return params ? params->Index(kFilterIds.model[static_cast<size_t>(filter)]) : 0;
}

int FilterTypeList::Model() const { return FilterModelOf(Context(), filter_); }

void FilterTypeList::FollowModel() {
  // A shortened list offers the first types by their own values.
  const int count = FilterModelViewFor(Model()).typeCount;
  if (static_cast<int>(Items().size()) == count) return;
  SetItems({kTypeNames.begin(), kTypeNames.begin() + count});
  std::vector<int> values(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) values[static_cast<size_t>(i)] = i;
  SetValueTable(std::move(values));
}

void FilterTypeList::Tick() {
  FollowModel();
  Dropdown::Tick();
}

FilterSlopeList::FilterSlopeList(EditorContext& context, int filter)
    : Dropdown(context, ui::Rect{}, kFilterIds.slope[static_cast<size_t>(filter)], kSlopeNames, kSlopeGlyphs),
      filter_(filter) {}

std::span<const std::string> FilterSlopeNotchNames(int model) {
  if (FilterModelViewFor(model).notchSlopes) return kNotchNames;
  return {};
}

void FilterSlopeList::FollowModel() {
  const bool notches = !FilterSlopeNotchNames(FilterModelOf(Context(), filter_)).empty();
  // The first character tells which names are in place: "2 Notch" starts with 2, "12dB" with 1.
  // New names must keep that difference.
  if (Items().front().starts_with('2') == notches) return;
  SetItems(notches ? kNotchNames : kSlopeNames);
  // Notches have no picture of a steepness.
  SetGlyphKinds(notches ? std::vector<int>{} : kSlopeGlyphs);
}

void FilterSlopeList::Tick() {
  FollowModel();
  Dropdown::Tick();
}

}  // namespace editor
