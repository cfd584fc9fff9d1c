/*
 * Builds, places and switches the filter band of the voice page: the controls of three filters,
 * two X-Morph lanes, and a panel that can also open as a floating window. The filters' controls
 * are all made in Build and lie on top of each other after Layout; Sync then shows those of the
 * chosen tab that the filter's model uses, by way of FilterModelViewFor. Sync runs when a tab or
 * the morph lane changes and, through ParamChanged, when a model does, so neither change needs a
 * new Build or Layout. The open window is remembered so that the same button can close it.
 */
#include "editor/voice/filter_section.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor_context.h"
#include "editor/fxdisplays/filter_popup.h"
#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/modulation/drag_to_modulate.h"
#include "editor/pages/display_registry.h"
#include "editor/pages/page_frame.h"
#include "editor/voice/filter_type_list.h"
#include "editor/voice/voice_controls.h"
#include "editor/widgets/frames.h"
#include "editor/widgets/knob.h"
#include "editor/widgets/slider.h"
#include "editor/widgets/switches.h"
#include "editor/widgets/tab_strip.h"
#include "model/params/param_families.h"

namespace editor {
namespace {

// The filter models whose settings differ.
constexpr int kLadder = 1, kComb = 2, kFormant = 3, kSvf2x = 5, kSmooth = 6, kScream = 8, kMorph = 23, kPhaser = 24;

constexpr float kEnvKnob = 34;
/// The X-Morph lanes' points, in the colours of the slider's two ends.
constexpr ModSourceId kMorphPoints[2][2] = {{ModSourceId::XMorphA, ModSourceId::XMorphB},
                                            {ModSourceId::XMorph2A, ModSourceId::XMorph2B}};
const ui::Color kMorphColours[2][2] = {{ui::Rgb(255, 175, 90), ui::Rgb(120, 200, 255)},
                                       {ui::Rgb(255, 140, 120), ui::Rgb(150, 160, 255)}};
const ui::Color kFilterColour = ui::Rgb(120, 200, 255);
constexpr int kEmbeddedPopup = 0, kFloatingPopup = 1;  ///< the triple filter's indices: a page's panel, a window

}  // namespace

// Sync chooses the model's controls by this view. The comb, phaser, SVF morph and formant flags
// exclude one another, and must, since Layout puts their controls into the same cells. Model 24,
// for instance, has a slope list and the phaser's polarity but no type list.
FilterModelView FilterModelViewFor(int model) {
  FilterModelView view;
  view.type = model == 0 || model == kLadder || model == kSvf2x || model == kSmooth || model == kScream;
  view.slope =
      model == 0 || model == kLadder || model == kSmooth || model == kScream || model == kMorph || model == kPhaser;
  view.comb = model == kComb;
  view.phaser = model == kPhaser;
  view.svfMorph = model == kMorph;
  view.formant = model == kFormant;
  // A model without a type list also gets a count here, so the number means something only where
  // view.type is set.
  view.typeCount = model == kLadder ? 3 : (model == kSmooth || model == kScream) ? 4 : 6;
  view.notchSlopes = model == kPhaser;
  return view;
}

// Bit f stands for filter f + 1 and is set when all five inputs of its row are off. With only
// filter 2 fed, bits 0 and 2 are set and the result is 5; the tab lamps invert that to 2 (~5 & 7),
// so F2 alone is lit.
int FiltersWithoutInput(const ParamEdits& params) {
  const std::array<ParamId, 5> inputs[kFilterCount] = {
      {kOsc1FiltBind, kOsc2FiltBind, kOsc3FiltBind, kMiniPlusNzToF1, kSampToF1},
      {kOsc1F2Bind, kOsc2F2Bind, kOsc3F2Bind, kMiniPlusNzToF2, kSampToF2},
      {kOsc1F3Bind, kOsc2F3Bind, kOsc3F3Bind, kMiniPlusNzToF3, kSampToF3}};
  int bits = 0;
  for (int f = 0; f < kFilterCount; ++f) {
    const auto& row = inputs[static_cast<size_t>(f)];
    if (std::none_of(row.begin(), row.end(), [&](ParamId id) { return params.IsOn(id); })) bits |= 1 << f;
  }
  return bits;
}

void FilterSection::Build(ui::Control& page) {
  EditorContext& c = Context();
  const PageColours colours = PageColoursFor(c.GetPalette());
  // The cast gives null when the registry makes no such panel. The POP OUT button is then not made
  // either, and Layout leaves both alone.
  popup_ = dynamic_cast<TripleFilterPopup*>(AddDisplay(c, page, DisplayKind::TripleFilterPopup, kEmbeddedPopup));
  if (popup_) {
    popup_->SetBodyColours(colours.voiceFill, kFilterColour.WithAlpha(kGroupFrameAlpha));
    popOut_ = &page.Add<ActionButton>(c, ui::Rect{}, "POP OUT", [this] { ToggleFloatingFilters(); });
    popOut_->SetTooltip("Show the three filters together in a window of their own");
  }
  tabs_ = &page.Add<TabStrip>(c, ui::Rect{}, std::vector<std::string>{"F1", "F2", "F3"}, VoiceTabsFor(c).filter,
                              [this](int) { Sync(); });
  // A lit lamp on each filter that something feeds.
  tabs_->activeMask = [this] { return Links().params ? ~FiltersWithoutInput(*Links().params) & 7 : 0; };
  routing_ = AddParamControl(c, page, kFilterRouting, "Route");
  solfeggio_ = AddParamControl(c, page, kSolfeggioLock, "Solf");
  morphFrame_ = &page.Add<XMorphFrame>(c);
  morphLane_ = &page.Add<XMorphSelector>(c, shownMorphLane_, [this](int) { Sync(); });
  const ParamId morphOn[2] = {kXMorphOn, kXMorph2On}, morphAmount[2] = {kXMorph, kXMorph2};
  for (size_t lane = 0; lane < 2; ++lane) {
    morphOn_[lane] = AddParamControl(c, page, morphOn[lane], lane == 0 ? "XMORPH" : "XMORPH 2");
    auto& amount = page.Add<Slider>(c, ui::Rect{}, morphAmount[lane], "", Slider::Direction::Horizontal);
    // From the colour of point A to that of point B.
    amount.SetGradientStyle(kMorphColours[lane][0], kMorphColours[lane][1]);
    morphAmount_[lane] = &amount;
    morphPoints_[lane] = {&kvmoddrag::CreateModSourceChip(c, page, kMorphPoints[lane][0], "A", kMorphColours[lane][0]),
                          &kvmoddrag::CreateModSourceChip(c, page, kMorphPoints[lane][1], "B", kMorphColours[lane][1])};
  }
  for (size_t f = 0; f < kFilterCount; ++f) {
    FilterHandles& h = filter_[f];
    const std::string name = "F" + std::to_string(f + 1) + " ";
    h.main = {AddParamKnob(c, page, kFilterIds.cutoff[f], name + "Cut"),
              AddParamKnob(c, page, kFilterIds.resonance[f], name + "Res"),
              AddParamKnob(c, page, kFilterIds.drive[f], name + "Drv"),
              AddParamKnob(c, page, kFilterIds.crossFm[f], name + "X-FM"),
              AddParamKnob(c, page, kFilterIds.mix[f], name + "Mix")};
    // The first filter names its comb settings as it always has, the others after themselves.
    const bool first = f == 0;
    h.model = AddParamControl(c, page, kFilterIds.model[f], "Model");
    h.type = &page.Add<FilterTypeList>(c, static_cast<int>(f));
    h.slope = &page.Add<FilterSlopeList>(c, static_cast<int>(f));
    h.combFeedback = AddParamKnob(c, page, kFilterIds.combFeedback[f], first ? "CombFB" : name + "Fdbk");
    h.combDamp = AddParamKnob(c, page, kFilterIds.combDamp[f], first ? "CombDmp" : name + "Damp");
    h.combCross = AddParamKnob(c, page, kFilterIds.combCross[f], first ? "Comb Crs" : name + "CmbX");
    h.combPolarity = AddParamControl(c, page, kFilterIds.combPolarity[f], "Pol");
    h.svfMorph = AddParamKnob(c, page, kFilterIds.svfMorph[f], first ? "SVF Morph" : name + "SVF");
    h.vowel = AddParamControl(c, page, kFilterIds.vowel[f], "Vowel");
    h.vowelMorph = AddParamKnob(c, page, kFilterIds.vowelMorph[f], "Vow Mrp");
    h.phaserPolarity = AddParamControl(c, page, kFilterIds.phaserPolarity[f], "Pol");
    h.formantY = AddParamKnob(c, page, kFilterIds.formantY[f], "Vow Y");
    // The captions of the filter panel's envelope row, the same short ones as its pop-up list.
    h.envelope = {AddParamKnob(c, page, kFilterIds.keyTrack[f], "KT"),
                  AddParamKnob(c, page, kFilterIds.envAmount[f], "Amt"),
                  AddParamKnob(c, page, kFilterIds.envDelay[f], "Dly"),
                  AddParamKnob(c, page, kFilterIds.envAttack[f], "Atk"),
                  AddParamKnob(c, page, kFilterIds.envHold[f], "Hld"),
                  AddParamKnob(c, page, kFilterIds.envDecay[f], "Dec"),
                  AddParamKnob(c, page, kFilterIds.envSustain[f], "Sus"),
                  AddParamKnob(c, page, kFilterIds.envRelease[f], "Rel"),
                  AddParamKnob(c, page, kFilterIds.envAttackPower[f], "APw"),
                  AddParamKnob(c, page, kFilterIds.envDecayPower[f], "DPw"),
                  AddParamKnob(c, page, kFilterIds.envReleasePower[f], "RPw")};
  }
  for (ui::Control*& frame : envelopeFrames_) frame = &page.Add<GroupFrame>(c, ui::Rect{});
  // The window that the last layout had open comes back where it was, bound to the controls of this one.
  const FloatingFiltersPlace place = c.State<FloatingFiltersPlace>();
  // The search through the scene's popups keeps a second window from opening when one is already
  // there.
  if (popup_ && place.open && c.GetScene().Popups().All<TripleFilterPopup>().empty()) OpenFloatingFilters(place.bounds);
}

void FilterSection::Layout(const ui::Rect& area) {
  const float x0 = area.left, t = area.top - 408, right = area.right;  // t: the page's inset top
  const float gx = right - x0;
  // From the right: 100 px for the column of lists, 27 % of the width for the plot, and a gap of
  // 10 px before the cells. At a width of 1000 with x0 at 0, u is 900, v is 630 and a is 620.
  const float u = right - 100, v = u - 0.27f * gx, a = v - 10;
  if (popup_) {
    // The panel is placed before its plot is sized, because the height is worked out from
    // PlotRect().top, which has to be that of the new place.
    Place(popup_, area);
    popup_->SetPlotExtent(v, u);
    // Down to the foot of the filter cells, so that its level scale stays readable.
    popup_->SetPlotHeight(t + 588 - popup_->PlotRect().top);
    Place(popOut_, {u - 64, t + 409, u, t + 422});
  }
  Place(tabs_, {x0 + 118, t + 414, x0 + 316, t + 434});
  Place(routing_, {right - 92, t + 415, right - 6, t + 433});
  Place(morphLane_, {x0 + 326, t + 415, x0 + 356, t + 433});
  Place(morphFrame_, {x0 + 322, t + 413, a + 4, t + 435});
  // Both lanes get the same places. The switch and point A have fixed widths from k on, point B
  // stands at the far end, and the slider takes what is between: with k = 360 and a = 620 it runs
  // from 452 to 602.
  const float k = x0 + 360;
  for (size_t lane = 0; lane < 2; ++lane) {
    Place(morphOn_[lane], {k, t + 415, k + 70, t + 433});
    Place(morphPoints_[lane][0], {k + 74, t + 417, k + 88, t + 431});
    Place(morphAmount_[lane], {k + 92, t + 415, a - 18, t + 433});
    Place(morphPoints_[lane][1], {a - 14, t + 417, a, t + 431});
  }

  // Row 1: eight cells; row 2: eleven, in groups of 6, 3 and 2; a column of lists at the right.
  const float cx = x0 + 9;
  // The 24 px taken off s are the two gaps between the groups of the second row. With a = 620 and
  // x0 at 0, a cell is about 76 px wide in the first row and 53 px in the second.
  const float w1 = (a - cx) / 8, s = (a - cx - 24) / 11;
  auto cell1 = [&](int i) {
    const float left = cx + static_cast<float>(i) * w1;
    return CellBox({left, t + 436, left + w1, t + 510}, 72, 74);
  };
  const auto cellLeft = [&](int i) { return cx + static_cast<float>(i) * s + (i >= 6 ? 12 : 0) + (i >= 9 ? 12 : 0); };
  auto cell2 = [&](int i) { return CellBox({cellLeft(i), t + 514, cellLeft(i) + s, t + 584}, 72, 70); };
  // Five slots of 28.8 px with 2 px between them run from t + 436 to t + 588, the foot of the
  // plot; the lists in them are at most 22 px high.
  const float pitch = 144.0f / 5;
  auto listSlot = [&](int i) {
    const float top = t + 436 + static_cast<float>(i) * (pitch + 2);
    return ui::Rect{right - 92, top, right - 6, top + pitch}.Centred(86, std::min(22.0f, pitch));
  };
  // Cells 5 to 7 and list slot 3 hold controls of different models on top of each other: comb
  // feedback and SVF morph, for example, share cell 5. This works because Sync shows at most one
  // of them.
  for (FilterHandles& h : filter_) {
    for (int i = 0; i < 5; ++i) PlaceParamControl(h.main[static_cast<size_t>(i)], cell1(i));
    PlaceParamControl(h.combFeedback, cell1(5));
    PlaceParamControl(h.svfMorph, cell1(5));
    PlaceParamControl(h.combDamp, cell1(6));
    PlaceParamControl(h.formantY, cell1(6));
    PlaceParamControl(h.combCross, cell1(7));
    PlaceParamControl(h.vowelMorph, cell1(7));
    for (int i = 0; i < 11; ++i) PlaceParamControl(h.envelope[static_cast<size_t>(i)], cell2(i), kEnvKnob);
    Place(h.model, listSlot(0));
    Place(h.type, listSlot(1));
    Place(h.slope, listSlot(2));
    Place(h.combPolarity, listSlot(3));
    Place(h.phaserPolarity, listSlot(3));
    Place(h.vowel, listSlot(3));
  }
  Place(solfeggio_, listSlot(4));
  // Round cells 1 to 6 and 7 to 9 of the second row, a little wider than the cells.
  const std::pair<int, int> groups[] = {{0, 5}, {6, 8}};
  // A frame reaches 3 px beyond its cells, so 6 px of the 12 px gap between the two frames stay
  // free. The last two cells have no frame.
  for (size_t g = 0; g < envelopeFrames_.size(); ++g)
    Place(envelopeFrames_[g], {cellLeft(groups[g].first) - 3, t + 512, cellLeft(groups[g].second) + s + 3, t + 585});
}

void FilterSection::Sync() {
  const int shown = VoiceTabsFor(Context()).filter;
  const ParamEdits* params = Links().params;
  for (int f = 0; f < kFilterCount; ++f) {
    FilterHandles& h = filter_[static_cast<size_t>(f)];
    const bool on = f == shown;
    // Without parameters the filter counts as model 0, which shows the type and slope lists and no
    // model's extras.
    const int model = params ? params->Index(kFilterIds.model[static_cast<size_t>(f)]) : 0;
    const FilterModelView view = FilterModelViewFor(model);
    for (ui::Control* control : h.main) SetShown(control, on);
    for (ui::Control* control : h.envelope) SetShown(control, on);
    SetShown(h.model, on);
    SetShown(h.type, on && view.type);
    SetShown(h.slope, on && view.slope);
    for (ui::Control* control : {h.combFeedback, h.combDamp, h.combCross, h.combPolarity})
      SetShown(control, on && view.comb);
    SetShown(h.phaserPolarity, on && view.phaser);
    SetShown(h.svfMorph, on && view.svfMorph);
    for (ui::Control* control : {h.vowel, h.vowelMorph, h.formantY}) SetShown(control, on && view.formant);
    // Called for filters out of view as well, since a model can change while another tab is shown.
    h.type->FollowModel();
    h.slope->FollowModel();
  }
  SetShown(solfeggio_, shown == 0);
  if (popup_) popup_->SetWatchedFilter(shown);
  for (size_t lane = 0; lane < 2; ++lane) {
    SetShown(morphOn_[lane], static_cast<int>(lane) == shownMorphLane_);
    SetShown(morphAmount_[lane], static_cast<int>(lane) == shownMorphLane_);
    for (ui::Control* point : morphPoints_[lane]) SetShown(point, static_cast<int>(lane) == shownMorphLane_);
  }
}

void FilterSection::ToggleFloatingFilters() {
  if (auto* open = dynamic_cast<TripleFilterPopup*>(floating_.Get())) return open->Close();
  // Over the filter band, inside the window.
  const ui::Rect band = popup_ ? popup_->Bounds() : ui::Rect{};
  const ui::Rect window = Context().GetScene().Bounds();
  // Centred over the band and ending at its foot, then pushed inside the editor. std::clamp needs
  // its lower bound to be no greater than its upper, so the editor has to be at least as large as
  // the floating window.
  const float left = std::clamp(band.CentreX() - TripleFilterPopup::kFloatingWidth / 2, window.left,
                                window.right - TripleFilterPopup::kFloatingWidth);
  const float top = std::clamp(band.bottom - TripleFilterPopup::kFloatingHeight, window.top,
                               window.bottom - TripleFilterPopup::kFloatingHeight);
  OpenFloatingFilters({left, top, left + TripleFilterPopup::kFloatingWidth, top + TripleFilterPopup::kFloatingHeight});
}

void FilterSection::OpenFloatingFilters(const ui::Rect& bounds) {
  EditorContext& c = Context();
  // The unique_ptr owns the window until the popups take it over; on the early return it destroys
  // what was made. The plain pointer stays usable after the move, because moving a unique_ptr does
  // not move the object.
  std::unique_ptr<ui::Control> made = c.Displays().Make(c, DisplayKind::TripleFilterPopup, kFloatingPopup);
  auto* floating = dynamic_cast<TripleFilterPopup*>(made.get());
  if (!floating) return;
  // The bounds may come from an earlier layout, when the editor had another size, so they are
  // fitted to the scene as it is now.
  floating->SetBounds(bounds.KeptInside(c.GetScene().Bounds()));
  floating->SetWatchedFilter(VoiceTabsFor(c).filter);
  c.GetScene().Popups().Add(std::move(made));
  floating->Open();
  floating_ = floating;
}

// All three models are checked, not just that of the shown tab; other parameters have no say in
// which controls are seen.
void FilterSection::ParamChanged(ParamId id) {
  for (ParamId model : kFilterIds.model)
    if (id == model) Sync();
}

}  // namespace editor
