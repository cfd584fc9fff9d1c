/*
 * Builds a column of two stacked panels and a rail, then places and shows them by the page's
 * options. `Build` creates the controls of all the input modes at once, so a change of mode only
 * switches visibility. `LayoutIn` keeps the frame's options, `Layout` derives from them and the
 * area which parts appear, and `Sync` applies those flags together with the current mode. `Sync`
 * therefore has to follow `Layout`, because the flags start out false.
 */
#include "editor/voice/side_strip.h"

#include <string>
#include <utility>

#include "editor/editor_context.h"
#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/pages/display_registry.h"
#include "editor/pages/page_frame.h"
#include "editor/voice/input_meter.h"
#include "editor/voice/voice_controls.h"
#include "editor/widgets/frames.h"
#include "editor/widgets/knob.h"

namespace editor {
namespace {

// Matches the length of `byMode_`, which is indexed without a bounds check, so raising this means
// enlarging the array in the header too.
constexpr int kModeCount = 9;
/// The share of the strip's height above the chakra figure.
constexpr float kUpperShare = 0.54f;
// Twelve slots: the six base controls fill the first three rows, and the five of mode 4, the
// longest set, end at slot 10.
constexpr int kCellColumns = 2, kCellRows = 6;
/// The cells begin under the input's meter.
constexpr float kCellsTop = 63;
/// A switch or a list laid across a row, with room for its name beside its glyph or value.
constexpr float kRowControlHeight = 24;
const ui::Color kAudioColour = ui::Rgb(100, 220, 160), kChakraColour = ui::Rgb(255, 180, 220);

// The order gives the slots, left to right and then down, so Level and Thresh share the first row.
const std::pair<ParamId, const char*> kBaseParams[] = {{kAudioIn, "Level"},       {kYinThreshold, "Thresh"},
                                                       {kYinEnvSmooth, "Smooth"}, {kYinPitchGlide, "Glide"},
                                                       {kYinJitter, "Jit"},       {kYinVoicedGate, "V Gate"}};
/// The captions of the modes' own controls.
const std::pair<ParamId, const char*> kModeCaptions[] = {
    {kVocoderMix, "Voc Mix"}, {kVocoderAttack, "Voc Atk"}, {kVocoderRelease, "Voc Rel"},
    {kVocoderSib, "Voc Sib"}, {kVocReverse, "Voc Rev"},    {kPsolaShift, "PSO Sh"},
    {kPsolaMix, "PSO Mx"},    {kPsolaSnap, "PSO Sn"},      {kPvPitch, "PV Pit"},
    {kPvFormant, "PV Fmt"},   {kPvMix, "PV Mx"},           {kLpcOrder, "LPC Ord"},
    {kLpcMix, "LPC Mx"},      {kLpcCarrier, "LPC Car"},    {kKlattVowel, "Klt Vw"},
    {kKlattMix, "Klt Mx"}};

std::string CaptionOf(ParamId id) {
  for (const auto& [param, caption] : kModeCaptions)
    if (param == id) return caption;
  return {};
}

}  // namespace

// The order of the ids is the order of their cells, so it also decides which control comes last
// and may get a whole row in `Layout`.
std::vector<ParamId> AudioInModeParams(int mode) {
  switch (mode) {
    case 4: return {kVocoderMix, kVocoderAttack, kVocoderRelease, kVocoderSib, kVocReverse};
    case 5: return {kPsolaShift, kPsolaMix, kPsolaSnap};
    case 6: return {kPvPitch, kPvFormant, kPvMix};
    case 7: return {kLpcOrder, kLpcMix, kLpcCarrier};
    case 8: return {kKlattVowel, kKlattMix};
    default: return {};
  }
}

ui::Rect SideStrip::AreaIn(const VoiceFrame& frame) const { return frame.side; }

void SideStrip::Build(ui::Control& page) {
  EditorContext& c = Context();
  const PageColours colours = PageColoursFor(c.GetPalette());
  rail_ = AddDisplay(c, page, DisplayKind::RoutingRail, 0);
  audioPanel_ = &page.Add<Panel>(c, ui::Rect{}, colours.voiceFill, colours.voiceFrame, kGroupRadius);
  StyleGroupPanel(audioPanel_, kAudioColour, "AUDIO IN");
  mode_ = AddParamControl(c, page, kAudioInMode, "Mode");
  inputMeter_ = &page.Add<AudioInputMeter>(c, Links().inputLevels);
  for (const auto& [id, label] : kBaseParams) base_.push_back(AddParamControl(c, page, id, label));
  for (int mode = 0; mode < kModeCount; ++mode)
    for (ParamId id : AudioInModeParams(mode))
      byMode_[static_cast<size_t>(mode)].push_back(AddParamControl(c, page, id, CaptionOf(id)));
  chakraPanel_ = &page.Add<Panel>(c, ui::Rect{}, colours.voiceFill, colours.voiceFrame, kGroupRadius);
  StyleGroupPanel(chakraPanel_, kChakraColour, "CHAKRA");
  chakraPanel_->SetIcon(kIconDrive);
  chakraFigure_ = AddDisplay(c, page, DisplayKind::ChakraFigure, 0);
  chakraOsc_ = AddParamControl(c, page, kChakraOsc);
  chakraVolume_ = AddParamKnob(c, page, kChakraVol, "Vol");
}

void SideStrip::LayoutIn(const VoiceFrame& frame) {
  // Stored first, since `Layout` receives only a rectangle and reads the options from the member.
  options_ = frame.options;
  Layout(AreaIn(frame));
}

void SideStrip::Layout(const ui::Rect& area) {
  audioShown_ = options_.audioInShown && !area.IsEmpty();
  chakraShown_ = options_.showChakra && !area.IsEmpty();
  // With a top of 0 and a height of 500 the split is at 270; the panels end at 268.5 and begin at
  // 271.5, a gap of 3.
  const float split = area.top + kUpperShare * area.Height();
  const ui::Rect upper{area.left, area.top, area.right, split - 1.5f};
  const ui::Rect lower{area.left, split + 1.5f, area.right, area.bottom};
  const float x1 = area.left, x2 = area.right;

  // The rail gets the whole area when both panels are off, the half of the one that is off when
  // the other shows, and nothing when both show.
  const ui::Rect railArea = !audioShown_ ? (chakraShown_ ? upper : area) : (chakraShown_ ? ui::Rect{} : lower);
  railShown_ = railArea.Width() > 1;
  Place(rail_, railShown_ ? railArea : ui::Rect{});

  Place(audioPanel_, upper);
  Place(mode_, {x1 + 5, upper.top + 18, x2 - 5, upper.top + 40});
  Place(inputMeter_, {x1 + 5, upper.top + 44, x2 - 5, upper.top + 60});
  const float cellWidth = (x2 - x1 - 6) / kCellColumns;
  // An upper part 268.5 high leaves 268.5 - 3 - 63 = 202.5 for the cells, or 33.75 a row.
  const float cellHeight = (upper.bottom - 3 - (upper.top + kCellsTop)) / kCellRows;
  auto cellArea = [&](size_t slot) {
    const float left = x1 + 3 + cellWidth * static_cast<float>(slot % kCellColumns);
    const float top = upper.top + kCellsTop + cellHeight * static_cast<float>(slot / kCellColumns);
    return ui::Rect{left, top, left + cellWidth, top + cellHeight};
  };
  auto cell = [&](size_t slot) { return CellBox(cellArea(slot), 44, 50); };
  for (size_t i = 0; i < base_.size(); ++i) PlaceParamControl(base_[i], cell(i), kSmallKnobDiameter);
  // The sets of all modes are laid over the same slots, because at most one of them is visible at
  // a time.
  for (const auto& controls : byMode_)
    for (size_t i = 0; i < controls.size(); ++i) {
      const size_t slot = base_.size() + i;
      // A knob's cell leaves a switch or a list no room for its name; the last of a mode's controls, alone on its
      // row, takes the whole row.
      const bool aloneOnRow = slot % kCellColumns == 0 && i + 1 == controls.size();
      // The third control of mode 5 has slot 6 + 2 = 8, a left column, and is the last, so it
      // qualifies unless it is a knob; mode 8 ends at slot 7 and never does.
      if (aloneOnRow && !dynamic_cast<Knob*>(controls[i])) {
        const ui::Rect row{cellArea(slot).left, cellArea(slot).top, cellArea(slot + 1).right, cellArea(slot).bottom};
        Place(controls[i], CellBox(row, row.Width() - 4, kRowControlHeight));
      } else {
        PlaceParamControl(controls[i], cell(slot), kSmallKnobDiameter);
      }
    }

  Place(chakraPanel_, lower);
  // The list and the knob are measured up from the bottom edge, so the figure absorbs any change
  // in height.
  Place(chakraFigure_, {x1 + 2, lower.top + 16, x2 - 2, lower.bottom - 84});
  Place(chakraOsc_, {x1 + 6, lower.bottom - 82, x2 - 6, lower.bottom - 60});
  const float mid = (x1 + x2) / 2;
  PlaceParamControl(chakraVolume_, CellBox({mid - 25, lower.bottom - 56, mid + 25, lower.bottom - 6}, 50, 50),
                    kSmallKnobDiameter);
}

void SideStrip::Sync() {
  // Without linked parameters the strip falls back to mode 0, which has no controls of its own.
  const int mode = Links().params ? Links().params->Index(kAudioInMode) : 0;
  SetShown(rail_, railShown_);
  // The cast gives the braced list one element type; a `Panel*` beside `ui::Control*` would not
  // deduce.
  for (ui::Control* control : {static_cast<ui::Control*>(audioPanel_), mode_, inputMeter_})
    SetShown(control, audioShown_);
  for (ui::Control* control : base_) SetShown(control, audioShown_);
  for (int m = 0; m < kModeCount; ++m)
    for (ui::Control* control : byMode_[static_cast<size_t>(m)]) SetShown(control, audioShown_ && m == mode);
  for (ui::Control* control : {static_cast<ui::Control*>(chakraPanel_), chakraFigure_, chakraOsc_, chakraVolume_})
    SetShown(control, chakraShown_);
}

void SideStrip::ParamChanged(ParamId id) {
  // No new layout is needed, as the controls of hidden modes already have their places.
  if (id == kAudioInMode) Sync();
}

}  // namespace editor
