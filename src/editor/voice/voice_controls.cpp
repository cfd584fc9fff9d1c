/*
 * Chooses and creates the widget that suits a parameter, and places it. The choice rests on the
 * parameter's kind, its value texts and a table of names and pictures kept here for this page. The
 * `Add` functions create widgets with an empty rectangle, so they have no extent until a layout
 * pass calls `PlaceParamControl` or `Place`. `AddParamControl` is the general way in;
 * `AddParamChoice` differs from it only for whole numbers that have no list.
 */
#include "editor/voice/voice_controls.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "editor/editor_context.h"
#include "editor/links/page_links.h"
#include "editor/pages/page_frame.h"
#include "editor/widgets/dropdown.h"
#include "editor/widgets/knob.h"
#include "editor/widgets/stepper.h"
#include "editor/widgets/switches.h"
#include "editor/widgets/sync_choices.h"
#include "model/params/param_families.h"
#include "model/params/param_info.h"

namespace editor {
namespace {

/// The tempo division that follows the instrument's global note value.
constexpr int kGlobalNoteDivision = 8;
/// A choice with more values than this reads better as a knob than as a list.
constexpr int kMaxListItems = 64;

/// The page names some choices more briefly than the host does; one row a family of parameters, with the pictures
/// that its open list draws beside the rows (`DrawItemGlyph`). No items: the host's names, with the pictures alone.
struct PageList {
  // The lookup returns the first row that holds an id, so an id repeated in a later row would have
  // no effect there.
  std::vector<ParamId> params;
  std::vector<std::string> items;
  std::vector<int> glyphs = {};
};

/// The same picture beside each of `count` rows.
std::vector<int> Repeated(int glyph, int count) { return std::vector<int>(static_cast<size_t>(count), glyph); }

// Turns a fixed array with one id for each oscillator, filter or the like into the vector that a
// row holds, so that all of them share its names.
template <size_t N>
std::vector<ParamId> Family(const std::array<ParamId, N>& ids) {
  return {ids.begin(), ids.end()};
}

// Built once, on the first call, and not changed afterwards, so the pointers that `PageListOf` and
// `PageItems` return into it stay valid. The items stand in for the texts `ChoiceItems` would
// collect from the minimum upwards, so their order has to follow the parameter's values, and the
// glyphs run parallel to the rows.
const std::vector<PageList>& PageLists() {
  static const std::vector<PageList> lists = {
      {{kChordType},
       {"Chord Off", "5th", "Major", "5th+Oct",  "Minor", "Octave", "Phi Duo 833c", "Phi Trio", "Min 7", "Maj 7",
        "Dom 7",     "Dim", "Dim 7", "Half-Dim", "Aug",   "Sus 2",  "Sus 4",        "Add 9",    "6th",   "Min 6"}},
      {{kOctave}, {"-2 oct", "-1 oct", "0 oct", "+1 oct", "+2 oct"}},
      {{kOversample}, {"1x", "2x", "4x", "8x", "Auto"}, {54, 55, 56, 57, 58}},
      {{kPitchQuantize},
       {"Scale Off", "Major", "Minor", "Dorian", "Phrygian", "Lydian", "Mixo", "Locrian", "Penta", "Fib", "369", "528"},
       {32, 32, 32, 32, 32, 32, 32, 32, 36, 75, 76, 77}},
      {{kCompKey}, {"Internal", "External"}, {73, 74}},
      {{kVoiceMode}, {}, {47, 48, 49}},
      {{kNotePriority}, {}, {50, 51, 52, 53, 54}},
      {{kWtInterp}, {}, {63, 64}},
      {{kUnisonStack}, {}, {41, 42, 43, 44, 45, 46, 28, 29, 30, 31}},
      {{kAudioInMode}, {}, {66, 72, 73, 74, 21, 21, 73, 74, 72}},
      {{kQuantizeRoot}, {}, Repeated(80, 12)},
      {{kSolfeggioLock},
       {"Solfeggio Off", "Solf 174 Hz", "Solf 285 Hz", "Solf 396 Hz", "Solf 417 Hz", "Solf 528 Hz", "Solf 639 Hz",
        "Solf 741 Hz", "Solf 852 Hz", "Solf 963 Hz"}},
      {Family(kOscIds.specMorph),
       {"Off", "HStretch", "Inharm", "Smear", "Random", "FibShift", "PhiScale", "LowPass", "HighPass", "PhaseDisp",
        "Vocode", "FormantSc", "Shepard"}},
      {Family(kOscIds.grainShape), {"Hann", "Gauss", "Rect", "Tukey", "Tri"}},
      {Family(kLfoIds.shape),
       {"Sine", "Saw", "Square", "Triangle", "S&H", "Custom", "Step", "Saw Dn", "Rnd LP"},
       {19, 14, 15, 13, 16, 65, 85, 86, 87}},
      // Short for the parameter's own "DAHDSR" and "MultiPoint", which the host shows.
      {Family(kEnvIds.mode), {"ADSR", "MP"}},
      {{kEnv4Voicing, kEnv5Voicing, kEnv6Voicing}, {"Voice", "Glob"}},
      {Family(kEnvIds.polarity), {"Uni", "Bi"}},
      {Family(kFilterIds.model),
       {"SVF",   "Ladder", "Comb",   "Formant", "Diode",  "SVF2x", "Smooth", "Acid", "Scream",
        "Fib",   "Fib+",   "FibInv", "Phi",     "PhiPow", "369",   "369+",   "Pi",   "PiDig",
        "Sqrt2", "Sqrt3",  "Sqrt5",  "Lucas",   "Prime",  "Morph", "Phaser"},
       {1, 88, 89, 90, 91, 92, 93, 94, 95, 28, 110, 111, 29, 112, 31, 113, 30, 114, 115, 116, 117, 35, 34, 101, 1}},
      {[] {
         // Two families share the same pair of signs, and a lambda called on the spot joins them,
         // since an initialiser list cannot append one vector to another.
         std::vector<ParamId> ids = Family(kFilterIds.combPolarity);
         for (ParamId id : kFilterIds.phaserPolarity) ids.push_back(id);
         return ids;
       }(),
       {"+", "-"}},
  };
  return lists;
}

const PageList* PageListOf(ParamId id) {
  for (const PageList& list : PageLists())
    if (std::find(list.params.begin(), list.params.end(), id) != list.params.end()) return &list;
  return nullptr;
}

/// The page's own names of a choice's values, or null where it shows the host's.
const std::vector<std::string>* PageItems(ParamId id) {
  // A row that holds only pictures counts as having no names, so its parameter keeps the host's
  // texts.
  const PageList* list = PageListOf(id);
  return list && !list->items.empty() ? &list->items : nullptr;
}

/// The value texts of a stepped parameter, with numbers for the values that have none.
std::vector<std::string> ChoiceItems(const ParamInfo& info) {
  if (const auto* items = PageItems(info.id)) return *items;
  std::vector<std::string> items;
  // Both ends are included: a range of 0 to 3 gives four items, and a value 2 without a text
  // appears as "2".
  for (int value = static_cast<int>(info.min); value <= static_cast<int>(info.max); ++value) {
    const std::string_view text = info.ValueText(value);
    items.emplace_back(text.empty() ? std::to_string(value) : std::string(text));
  }
  return items;
}

// An enum is a list whatever its size, and so is any parameter with page names. A whole number
// needs value texts and at most 64 values: 0 to 63 differs by 63 and passes, 0 to 64 does not.
bool IsList(const ParamInfo& info) {
  if (info.kind == ParamKind::Enum || PageItems(info.id)) return true;
  return info.kind == ParamKind::Int && !info.valueTexts.empty() && info.max - info.min < kMaxListItems;
}

}  // namespace

// Returns a reference, so a tab chosen through it is written straight to the editor's settings
// when they are linked, and otherwise to the state held by the context.
VoiceTabs& VoiceTabsFor(EditorContext& context) {
  EditorSettings* settings = context.Links().editorState;
  return settings ? settings->voiceTabs : context.State<VoiceTabs>();
}

Knob* AddParamKnob(EditorContext& context, ui::Control& parent, ParamId id, std::string label) {
  if (label.empty()) label = GetParamInfo(id).name;
  return &parent.Add<Knob>(context, ui::Rect{}, id, std::move(label));
}

ui::Control* AddParamChoice(EditorContext& context, ui::Control& parent, ParamId id, std::string label) {
  const ParamInfo& info = GetParamInfo(id);
  // The label goes on unfilled, because `AddParamControl` must still see whether the caller gave
  // one.
  if (info.kind != ParamKind::Int || IsList(info)) return AddParamControl(context, parent, id, std::move(label));
  return &parent.Add<NumStepper>(context, ui::Rect{}, id, label.empty() ? info.name : std::move(label));
}

ui::Control* AddParamControl(EditorContext& context, ui::Control& parent, ParamId id, std::string label) {
  const ParamInfo& info = GetParamInfo(id);
  // Recorded before the name fills an empty label; a dropdown shows a caption only if the caller
  // asked for one, while pills and knobs take the name instead.
  const bool captioned = !label.empty();
  if (!captioned) label = info.name;
  // Tested before the list, so a switch stays a pill even if it had page names.
  if (info.kind == ParamKind::Bool) return &parent.Add<PowerPill>(context, ui::Rect{}, id, std::move(label));
  if (IsList(info)) {
    auto& dropdown = parent.Add<Dropdown>(context, ui::Rect{}, id, ChoiceItems(info));
    if (const PageList* list = PageListOf(id)) dropdown.SetGlyphKinds(list->glyphs);
    if (captioned) dropdown.SetCaption(label);
    return &dropdown;
  }
  return AddParamKnob(context, parent, id, std::move(label));
}

// The names and the value table have to agree row by row, as the table tells which parameter value
// each row stands for. The LFO names and the plain divisions share one table, so both must keep
// the same row order; the random choices bring their own.
ui::Control* AddSyncDropdown(EditorContext& context, ui::Control& parent, ParamId id, SyncList list,
                             std::string caption) {
  const bool random = list == SyncList::RandomDivisions;
  std::vector<std::string> items = random                       ? Copy(ChooserNames())
                                   : list == SyncList::LfoRates ? Copy(LfoSyncNames())
                                                                : Copy(SyncDivisionNames());
  auto& dropdown = parent.Add<Dropdown>(context, ui::Rect{}, id, std::move(items));
  dropdown.SetValueTable(random ? Copy(ChooserOrder()) : Copy(SyncChoiceOrder()));
  // The opened list names the global note value in full; the field keeps it short.
  if (random) {
    // Works on a copy of the items, so only the opened list gets the longer text.
    std::vector<std::string> labels = dropdown.Items();
    // Bounded by both lengths, so a name without an entry in the order is left as it is.
    for (size_t i = 0; i < labels.size() && i < ChooserOrder().size(); ++i)
      if (ChooserOrder()[i] == kGlobalNoteDivision) labels[i] = "Note (Global)";
    dropdown.SetListLabels(std::move(labels));
  }
  if (!caption.empty()) dropdown.SetCaption(std::move(caption));
  return &dropdown;
}

// Only the width gives way, leaving 2 units free in a narrow cell: a width of 44 stays 44 in a
// cell of 50 but becomes 38 in one of 40. The height is used as given, even if the cell is lower.
ui::Rect CellBox(const ui::Rect& cell, float width, float height) {
  return cell.Centred(std::min(width, cell.Width() - 2), height);
}

void PlaceParamControl(ui::Control* control, const ui::Rect& rect, float knobDiameter) {
  // The cast tests the actual type, so callers can keep plain `ui::Control` pointers; the diameter
  // matters to knobs alone, and other controls fill the rectangle.
  if (auto* knob = dynamic_cast<Knob*>(control))
    PlaceKnob(knob, rect, knobDiameter);
  else
    Place(control, rect);
}

}  // namespace editor
