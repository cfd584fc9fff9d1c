#include "editor/voice/osc_section.h"

#include <algorithm>
#include <string>

#include "editor/editor_context.h"
#include "editor/keys/octave_box.h"
#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/oscillator/osc_wave_display.h"
#include "editor/pages/display_registry.h"
#include "editor/pages/page_frame.h"
#include "editor/shell/pages.h"
#include "editor/theme/palette.h"
#include "editor/voice/voice_controls.h"
#include "editor/widgets/dropdown.h"
#include "editor/widgets/faders.h"
#include "editor/widgets/frames.h"
#include "editor/widgets/knob.h"
#include "editor/widgets/multi_check.h"
#include "editor/widgets/slider.h"
#include "editor/widgets/tab_strip.h"
#include "editor/zones/sampler_mini_panels.h"
#include "model/params/param_families.h"
#include "plugin/session/job_runner.h"

namespace editor {
namespace {

constexpr float kPitchDragPixels = 6;  ///< per semitone

constexpr int kAll = -1;
constexpr float kCellHeight = 68, kCellWidth = 72;
constexpr float kSmallKnob = 34;
/// The option columns that the MAIN tab keeps free at the right.
constexpr float kMainReserve = 214, kOtherReserve = 12;
/// The width of the unison block's left part, knob grid and choice column, in the UNISON tab.
constexpr float kUnisonLeft = 0.17f, kUnisonGrid = 0.68f, kUnisonChoices = 0.12f;

const std::vector<std::string> kOscTabNames{"OSC 1", "OSC 2", "OSC 3"};
const std::vector<std::string> kSubTabNames{"MAIN", "SHAPE & MOD", "UNISON", "GRANULAR"};
/// What each warp stage can do, in the order of its parameter's values.
const std::vector<std::string> kWarpStageNames{"Off",      "PhaseDist", "Skew",  "Sync",        "Bend",
                                               "FibFold",  "Phi",       "Pi",    "Tesla 3-6-9", "Formant",
                                               "Quantize", "Squeeze",   "Pulse", "Sync +/-",    "Bend +/-"};

/// The oscillators' colours: the wave headings and the panel's frame.
const ui::Color kOscColours[kOscCount] = {ui::Rgb(120, 220, 255), ui::Rgb(255, 200, 90), ui::Rgb(200, 130, 255)};

/// The frequency- and ring-modulation amounts that the SHAPE & MOD tab shows for each oscillator.
struct ModAmount {
  ParamId id = kNumParams;
  const char* label = "";
};
const ModAmount kModAmounts[kOscCount][4] = {
    {{kFmDepth, "FM 1>2"}, {kFm1To3, "FM 1>3"}, {kRingMod, "RM 1x2"}, {kRm1x3, "RM 1x3"}},
    {{kFm2To1, "FM 2>1"}, {kFm2To3, "FM 2>3"}, {kRm2x3, "RM 2x3"}, {}},
    {{kFm3To1, "FM 3>1"}, {kFm3To2, "FM 3>2"}, {}, {}}};

/// A control of an oscillator's tab: the member of `kOscIds` that names its three parameters, and its label.
struct OscControl {
  OscParamIds::Ids OscParamIds::*ids;
  const char* label;
};
constexpr OscControl kShapeKnobs[] = {{&OscParamIds::shapeAmount, "Shape"},
                                      {&OscParamIds::specMorphAmount, "Morph Amt"},
                                      {&OscParamIds::warp1Amount, "Warp 1"},
                                      {&OscParamIds::warp2Amount, "Warp 2"},
                                      {&OscParamIds::warp3Amount, "Warp 3"}};
/// The retired spectral spread, which an older layout stacked in the WT spread's cell, has no knob: under that one it
/// could take no click of its own.
constexpr OscControl kUnisonRow1[] = {{&OscParamIds::unison, "Unison"},     {&OscParamIds::uniDetune, "Detune"},
                                      {&OscParamIds::uniBlend, "Blend"},    {&OscParamIds::uniSpread, "PanSp"},
                                      {&OscParamIds::detunePower, "DetPw"}, {&OscParamIds::distSpread, "Dist Sp"},
                                      {&OscParamIds::wtSpread, "WT Spr"}};
constexpr OscControl kUnisonRow2[] = {{&OscParamIds::uniRandom, "Random"},  {&OscParamIds::stereo, "Stereo"},
                                      {&OscParamIds::uniDrift, "Drift"},    {&OscParamIds::uniJitter, "Jitter"},
                                      {&OscParamIds::warpSpread, "WarpSp"}, {&OscParamIds::uniWidth, "Width"}};
constexpr OscControl kOptionsLeft[] = {{&OscParamIds::trueStereo, "STEREO"},
                                       {&OscParamIds::phaseReverse, "PH-INV"},
                                       {&OscParamIds::glideTo, "Glide"},
                                       {&OscParamIds::voice, "Voice"}};
/// The oscillator's sends: to the three voice filters, and to the effects and the arpeggiator, as the FX list names
/// them. Each list folds into one button of the right option column.
constexpr OscParamIds::Ids OscParamIds::*kFilterSends[] = {&OscParamIds::filter1Bind, &OscParamIds::filter2Bind,
                                                           &OscParamIds::filter3Bind};
struct FxSend {
  std::array<ParamId, kOscCount> ids;
  const char* label;
};
constexpr FxSend kFxSendItems[] = {{{kOsc1ToArp, kOsc2ToArp, kOsc3ToArp}, "Arpeggiator"},
                                   {{kOsc1ToWah, kOsc2ToWah, kOsc3ToWah}, "Auto Wah"},
                                   {{kOsc1ToBitcrush, kOsc2ToBitcrush, kOsc3ToBitcrush}, "Bitcrusher"},
                                   {{kOsc1ToChorus, kOsc2ToChorus, kOsc3ToChorus}, "Chorus"},
                                   {{kOsc1ToComp, kOsc2ToComp, kOsc3ToComp}, "Compressor"},
                                   {{kOsc1ToDelay, kOsc2ToDelay, kOsc3ToDelay}, "Delay"},
                                   {{kOsc1ToDist, kOsc2ToDist, kOsc3ToDist}, "Distortion"},
                                   {{kOsc1ToEq, kOsc2ToEq, kOsc3ToEq}, "EQ"},
                                   {{kOsc1ToFilterFx, kOsc2ToFilterFx, kOsc3ToFilterFx}, "Filter"},
                                   {{kOsc1ToFlanger, kOsc2ToFlanger, kOsc3ToFlanger}, "Flanger"},
                                   {{kOsc1ToGate, kOsc2ToGate, kOsc3ToGate}, "Gate"},
                                   {{kOsc1ToGran, kOsc2ToGran, kOsc3ToGran}, "Granular"},
                                   {{kOsc1ToPhaser, kOsc2ToPhaser, kOsc3ToPhaser}, "Phaser"},
                                   {{kOsc1ToReverb, kOsc2ToReverb, kOsc3ToReverb}, "Reverb"},
                                   {{kOsc1ToRingMod, kOsc2ToRingMod, kOsc3ToRingMod}, "Ring Mod"},
                                   {{kOsc1ToTransient, kOsc2ToTransient, kOsc3ToTransient}, "Transient Shaper"},
                                   {{kOsc1ToTrem, kOsc2ToTrem, kOsc3ToTrem}, "Tremolo / Auto-Pan"}};

/// The switches that restart an oscillator's cycle with the first's; the first has none.
constexpr ParamId kSyncToFirst[kOscCount] = {kNumParams, kOsc2SyncToOsc1, kOsc3SyncToOsc1};

ParamId OscParam(const OscControl& control, int osc) { return (kOscIds.*control.ids)[static_cast<size_t>(osc)]; }

ui::Rect GridCell(float left, float cw, float top, int k) {
  const float x = left + static_cast<float>(k) * cw;
  return CellBox({x, top, x + cw, top + kCellHeight}, kCellWidth, kCellHeight);
}

}  // namespace

ui::Control* OscSection::Add(ui::Control& page, int osc, int sub, ParamId id, const char* label) {
  if (id == kNumParams) return nullptr;
  ui::Control* control = AddParamControl(Context(), page, id, label);
  osc_[static_cast<size_t>(osc)].items.push_back({control, sub});
  return control;
}

ui::Control* OscSection::AddChoice(ui::Control& page, int osc, int sub, ParamId id, const char* label) {
  ui::Control* control = AddParamChoice(Context(), page, id, label);
  osc_[static_cast<size_t>(osc)].items.push_back({control, sub});
  return control;
}

ui::Control* OscSection::AddKnob(ui::Control& page, int osc, int sub, ParamId id, const char* label) {
  ui::Control* control = AddParamKnob(Context(), page, id, label);
  osc_[static_cast<size_t>(osc)].items.push_back({control, sub});
  return control;
}

void OscSection::Build(ui::Control& page) {
  page_ = dynamic_cast<TabPage*>(&page);
  const PageColours colours = PageColoursFor(Context().GetPalette());
  panel_ = &page.Add<Panel>(Context(), ui::Rect{}, colours.voiceFill, colours.voiceFrame, kGroupRadius);
  StyleGroupPanel(panel_, kOscColours[0]);
  VoiceTabs& tabs = VoiceTabsFor(Context());
  oscTabs_ = &page.Add<TabStrip>(Context(), ui::Rect{}, kOscTabNames, tabs.osc, [this](int) { Sync(); });
  // A lit lamp on each oscillator that is on.
  oscTabs_->activeMask = [this] {
    int bits = 0;
    if (Links().params)
      for (int osc = 0; osc < kOscCount; ++osc)
        if (Links().params->IsOn(kOscIds.on[static_cast<size_t>(osc)])) bits |= 1 << osc;
    return bits;
  };
  oscTabs_->menuBuilder = [this](int source, ui::Menu& menu) { FillOscCopyMenu(source, menu); };
  oscTabs_->SetTooltip(
      "Click to show an oscillator. Right-click a tab to copy that oscillator (sound, wavetable or sample, and its "
      "modulation) to another one.");
  frame_ = &page.Add<GroupBox>(Context());
  subTabs_ = &page.Add<TabStrip>(Context(), ui::Rect{}, kSubTabNames, tabs.oscSub, [this](int) {
    // The sub-tab decides how wide the knob grid is.
    if (page_) page_->Relayout();
  });
  subTabs_->suffix = [this] { return " " + std::to_string(VoiceTabsFor(Context()).osc + 1); };
  for (int osc = 0; osc < kOscCount; ++osc) BuildOscillator(page, osc);
  unisonFrame_ = &page.Add<GroupBox>(Context());
  granularFrame_ = &page.Add<GroupBox>(Context());
}

void OscSection::FillOscCopyMenu(int source, ui::Menu& menu) {
  // Nothing is copied while a load is under way, which may still replace the oscillator's table or sample.
  const bool enabled = Links().copyOscillator && !(Links().jobs && Links().jobs->AnyPending());
  for (int target = 0; target < kOscCount; ++target) {
    if (target == source) continue;
    menu.Add("Copy OSC " + std::to_string(source + 1) + " to OSC " + std::to_string(target + 1),
             [this, source, target] {
               if (Links().copyOscillator) Links().copyOscillator(source, target);
             })
        .Enabled(enabled);
  }
}

void OscSection::BuildOscillator(ui::Control& page, int osc) {
  OscHandles& h = osc_[static_cast<size_t>(osc)];
  const auto n = static_cast<size_t>(osc);
  EditorContext& c = Context();

  h.wave = AddDisplay(c, page, DisplayKind::OscWave, osc);
  if (auto* wave = dynamic_cast<OscWaveDisplay*>(h.wave))
    wave->onSelectOsc = [this](int chosen) {
      int& selected = VoiceTabsFor(Context()).osc;
      if (selected == chosen) return;
      selected = chosen;
      Sync();
      if (oscTabs_) oscTabs_->SetDirty();
    };
  h.items.push_back({h.wave, kAll});
  auto& wtPos = page.Add<Slider>(c, ui::Rect{}, kOscIds.wtPos[n], "WT Pos", Slider::Direction::Vertical);
  // Its brackets show and set the part of the table that the position sweeps.
  wtPos.SetRangeParams(kOscIds.wtStart[n], kOscIds.wtEnd[n]);
  wtPos.SetCompact();
  h.wtPos = &wtPos;
  h.items.push_back({h.wtPos, kAll});
  // A wave of one frame has no position to choose: the slider greys, and still takes a value for the next wave.
  if (auto* wave = dynamic_cast<OscWaveDisplay*>(h.wave))
    wave->setPosDisabled = [slider = h.wtPos](bool disabled) { slider->SetInactive(disabled); };
  h.liveValues = AddDisplay(c, page, DisplayKind::LiveValueStrip, osc);
  h.items.push_back({h.liveValues, kAll});

  // MAIN.
  h.row1 = {AddKnob(page, osc, kOscSubMain, kOscIds.level[n], "Level"),
            AddKnob(page, osc, kOscSubMain, kOscIds.semi[n], "Pitch"),
            AddKnob(page, osc, kOscSubMain, kOscIds.fine[n], "Fine"),
            AddKnob(page, osc, kOscSubMain, kOscIds.uniBlend[n], "Uni Mix"),
            AddKnob(page, osc, kOscSubMain, kOscIds.keyTrack[n], "KeyTrk"),
            AddKnob(page, osc, kOscSubMain, kOscIds.pan[n], "Pan"),
            AddKnob(page, osc, kOscSubMain, kOscIds.uniWidth[n], "Width")};
  // A semitone for every 6 px of drag: at the usual gain the eight octaves would pass in 200 px.
  if (auto* pitch = dynamic_cast<Knob*>(h.row1[1])) pitch->SetDragSensitivity(kPitchDragPixels);
  h.row1[3]->SetTooltip(
      "Unison Mix: balance between the centre voice and the detuned unison voices (same control as Blend on the "
      "UNISON tab).");
  // The "SOLO" pill keeps the flat form: its place beside the first row is 48 wide and 22 high, and the tall form
  // centres its sign half the width below the top, under that box, with no room left for the letters.
  h.solo = Add(page, osc, kOscSubMain, kOscIds.solo[n], "SOLO");
  h.bend = Add(page, osc, kOscSubMain, kOscIds.bend[n], "PB");
  h.bend->SetTooltip(
      "Pitch bend: lit = this oscillator follows the pitch wheel, dark = it keeps its pitch while the others bend (for "
      "a steady drone or bass under a bent lead). Right-click = MIDI Learn.");
  h.pitch12 = &page.Add<MiniVFader>(c, ui::Rect{}, kOscIds.pitch12[n], "±12", true);
  h.items.push_back({h.pitch12, kOscSubMain});
  h.pitch12->SetTooltip(
      "Pitch +-12: adds -12..+12 semitones to this oscillator on top of the Pitch knob (-48..+48). Drag up / down "
      "(Shift = fine), double-click = 0, right-click = Modulate with / MIDI Learn. As a modulation target it is per "
      "note and four times finer than Pitch: amount 1 = 12 semitones, for vibrato, risers and drops.");
  // The oscillator's key range, its highest key above its lowest.
  h.keyHi = AddDisplay(c, page, DisplayKind::SamplerMiniPanel, SamplerMiniPanels::KeyRangeBox(osc, true));
  h.keyLo = AddDisplay(c, page, DisplayKind::SamplerMiniPanel, SamplerMiniPanels::KeyRangeBox(osc, false));
  for (ui::Control* end : {h.keyHi, h.keyLo}) h.items.push_back({end, kOscSubMain});
  h.row2 = {AddKnob(page, osc, kOscSubMain, kOscIds.sub[n], "Sub"),
            AddKnob(page, osc, kOscSubMain, kOscIds.subPitch[n], "Sub Pitch"),
            AddKnob(page, osc, kOscSubMain, kOscIds.subFine[n], "Sub Fine"),
            nullptr,
            nullptr,
            AddKnob(page, osc, kOscSubMain, kOscIds.glide[n], "Glide"),
            nullptr};
  // At its first step the sub plays the octave that "Sub Oct" chooses, and the knob shows that octave.
  if (auto* subPitch = dynamic_cast<Knob*>(h.row2[1]); subPitch && Links().params)
    subPitch->SetIndexGetter([params = Links().params, n] {
      const int pitch = params->Index(kOscIds.subPitch[n]);
      return pitch > 0 ? pitch : params->Index(kOscIds.subOctave[n]);
    });
  h.row2[6] = &page.Add<MiniVFader>(c, ui::Rect{}, kOscIds.velSens[n], "Vel");
  h.items.push_back({h.row2[6], kOscSubMain});
  h.row2[6]->SetTooltip(
      "Velocity sensitivity of this oscillator: how much the key velocity changes its level (0 = every note at full "
      "level, 1 = full velocity response). Drag up / down (Shift = fine), double-click = default, right-click = "
      "Modulate with / MIDI Learn.");
  // A lamp that switches the oscillator between its wavetable and its sample.
  h.source = AddDisplay(c, page, DisplayKind::OscSourceLamp, osc);
  h.items.push_back({h.source, kOscSubMain});
  h.playMode = Add(page, osc, kOscSubMain, kOscIds.loop[n], "");
  h.octave = &page.Add<OctaveBox>(c, ui::Rect{}, kOscIds.semi[n]);
  h.items.push_back({h.octave, kOscSubMain});
  h.subWave = AddDisplay(c, page, DisplayKind::SubWaveBox, osc);
  h.items.push_back({h.subWave, kOscSubMain});
  // Behind the EQ's faders and knobs, which take the clicks.
  h.eqFrame = AddDisplay(c, page, DisplayKind::OscEqFrame, osc);
  h.items.push_back({h.eqFrame, kOscSubMain});
  // Crossover frequencies: their bars rise from the foot of the track.
  h.eqFaders = {&page.Add<MiniVFader>(c, ui::Rect{}, kOscIds.eqLoMid[n], "LoMid"),
                &page.Add<MiniVFader>(c, ui::Rect{}, kOscIds.eqMidHi[n], "MidHi")};
  for (ui::Control* fader : h.eqFaders) h.items.push_back({fader, kOscSubMain});
  h.eqFaders[0]->SetTooltip(
      "Lo-Mid: where the Low band ends and the Mid band begins (40 Hz - 1 kHz). Drag up / down (Shift = fine), "
      "double-click = 250 Hz, right-click = Modulate with / MIDI Learn.");
  h.eqFaders[1]->SetTooltip(
      "Mid-Hi: where the Mid band ends and the High band begins (1 - 16 kHz). Drag up / down (Shift = fine), "
      "double-click = 2.5 kHz, right-click = Modulate with / MIDI Learn.");
  h.eqKnobs = {AddKnob(page, osc, kOscSubMain, kOscIds.eqLow[n], "Low"),
               AddKnob(page, osc, kOscSubMain, kOscIds.eqMid[n], "Mid"),
               AddKnob(page, osc, kOscSubMain, kOscIds.eqHigh[n], "High")};
  for (const OscControl& option : kOptionsLeft) {
    h.optionsLeft.push_back(AddChoice(page, osc, kOscSubMain, OscParam(option, osc), option.label));
    // Oscillators 2 and 3 can restart their cycle with the first's, after their phase switch.
    if (option.ids == &OscParamIds::phaseReverse && kSyncToFirst[n] != kNumParams)
      h.optionsLeft.push_back(AddChoice(page, osc, kOscSubMain, kSyncToFirst[n], "SYNC"));
  }
  h.optionsRight.push_back(AddChoice(page, osc, kOscSubMain, kOscIds.ampEnv[n], "Amp"));
  std::vector<CheckItem> filters, effects;
  for (size_t f = 0; f < std::size(kFilterSends); ++f)
    filters.push_back({(kOscIds.*kFilterSends[f])[n], "Filter " + std::to_string(f + 1)});
  for (const FxSend& send : kFxSendItems) effects.push_back({send.ids[n], send.label});
  auto& toFilters = page.Add<MultiCheck>(c, ui::Rect{}, std::move(filters), 10);
  toFilters.SetCompact("Filter");
  auto& toEffects = page.Add<MultiCheck>(c, ui::Rect{}, std::move(effects), 9, false);
  toEffects.SetCompact("FX");
  for (ui::Control* sends : {static_cast<ui::Control*>(&toFilters), static_cast<ui::Control*>(&toEffects)}) {
    h.optionsRight.push_back(sends);
    h.items.push_back({sends, kOscSubMain});
  }
  h.optionsRight.push_back(AddChoice(page, osc, kOscSubMain, kOscIds.chord[n], "CHORD"));
  for (ui::Control*& pair : h.pairs) {
    pair = &page.Add<PairFrame>(c, ui::Rect{});
    h.items.push_back({pair, kOscSubMain});
  }

  // SHAPE & MOD.
  for (size_t k = 0; k < h.shapeKnobs.size(); ++k)
    h.shapeKnobs[k] = AddKnob(page, osc, kOscSubShape, OscParam(kShapeKnobs[k], osc), kShapeKnobs[k].label);
  // Each oscillator morphs its spectrum by a type of its own, so each list sets its own oscillator's: one list for all
  // three would change oscillator 1's morph from the tabs of oscillators 2 and 3.
  h.shapeChoices = {AddChoice(page, osc, kOscSubShape, kOscIds.shape[n], "Shp"),
                    AddChoice(page, osc, kOscSubShape, kOscIds.specMorph[n], "Mrp"), nullptr, nullptr, nullptr};
  const ParamId warpTypes[3] = {kOscIds.warp1Type[n], kOscIds.warp2Type[n], kOscIds.warp3Type[n]};
  for (size_t stage = 0; stage < 3; ++stage) {
    auto& warp = page.Add<Dropdown>(c, ui::Rect{}, warpTypes[stage], kWarpStageNames);
    warp.SetCaption("W" + std::to_string(stage + 1));
    h.shapeChoices[stage + 2] = &warp;
    h.items.push_back({&warp, kOscSubShape});
  }
  for (int k = 0; k < 4; ++k) {
    const ModAmount& amount = kModAmounts[osc][k];
    if (amount.id != kNumParams)
      h.modKnobs[static_cast<size_t>(k)] = AddKnob(page, osc, kOscSubShape, amount.id, amount.label);
  }
  h.modKnobs[4] = AddKnob(page, osc, kOscSubShape, kOscIds.phase[n], "Phase");
  h.feedback = AddKnob(page, osc, kOscSubShape, kOscIds.feedback[n], "Feedback");
  h.randomPhase = AddKnob(page, osc, kOscSubShape, kOscIds.randomPhase[n], "Rnd Ph");

  // UNISON.
  h.unisonSpread = AddDisplay(c, page, DisplayKind::UnisonSpread, osc);
  h.items.push_back({h.unisonSpread, kOscSubUnison});
  h.unisonEditor = AddDisplay(c, page, DisplayKind::UnisonEditor, osc);
  h.items.push_back({h.unisonEditor, kOscSubUnison});
  for (size_t k = 0; k < h.unisonRow1.size(); ++k)
    h.unisonRow1[k] = AddKnob(page, osc, kOscSubUnison, OscParam(kUnisonRow1[k], osc), kUnisonRow1[k].label);
  for (size_t k = 0; k < std::size(kUnisonRow2); ++k)
    h.unisonRow2[k] = AddKnob(page, osc, kOscSubUnison, OscParam(kUnisonRow2[k], osc), kUnisonRow2[k].label);
  // One stacking phase serves all three oscillators.
  h.unisonRow2[6] = AddKnob(page, osc, kOscSubUnison, kStackPhase, "StkPh");
  h.unisonChoices = {AddChoice(page, osc, kOscSubUnison, kOscIds.detuneMode[n]),
                     AddChoice(page, osc, kOscSubUnison, kOscIds.wtSpreadMode[n], "WT"),
                     AddChoice(page, osc, kOscSubUnison, kOscIds.specUnison[n], "SPEC"),
                     AddChoice(page, osc, kOscSubUnison, kOscIds.uniPhase[n], "Phase"),
                     AddChoice(page, osc, kOscSubUnison, kOscIds.uniStack[n], "Stack"),
                     AddChoice(page, osc, kOscSubUnison, kUniPan, "Pan")};

  // GRANULAR.
  h.sourceSwitch = AddDisplay(c, page, DisplayKind::OscSourceSwitch, osc);
  h.items.push_back({h.sourceSwitch, kOscSubGranular});
  h.sourceMode = Add(page, osc, kOscSubGranular, kOscIds.source[n], "Source");
  // How the sample plays, and the window that shapes each grain.
  h.grainPlayMode = Add(page, osc, kOscSubGranular, kOscIds.loop[n], "Play");
  h.grainWindow = Add(page, osc, kOscSubGranular, kOscIds.grainShape[n], "Window");
  const std::pair<ParamId, const char*> grains[] = {
      {kOscIds.granularMix[n], "Mix"},      {kOscIds.grainDensity[n], "Dens"},  {kOscIds.grainSize[n], "Size"},
      {kOscIds.grainSpray[n], "Spray"},     {kOscIds.grainPos[n], "Pos"},       {kOscIds.grainScan[n], "Scan"},
      {kOscIds.grainPitch[n], "Pitch"},     {kOscIds.grainJitter[n], "Jitter"}, {kOscIds.grainShimmer[n], "Shimmer"},
      {kOscIds.grainReverse[n], "Reverse"}, {kOscIds.grainSpread[n], "Spread"}, {kOscIds.root[n], "Root"},
      {kOscIds.loopCrossfade[n], "LoopXF"}, {kOscIds.startJitter[n], "S.Jit"}};
  for (const auto& [id, label] : grains) h.granularKnobs.push_back(Add(page, osc, kOscSubGranular, id, label));
}

void OscSection::Layout(const ui::Rect& area) {
  area_ = area;
  const float x0 = area.left, t = area.top, right = area.right;
  Place(panel_, {x0, t, right, t + 311});
  Place(oscTabs_, {x0, t, right, t + 26});
  Place(frame_, {x0 + 3, t + 27, right - 3, t + 312});
  Place(subTabs_, {x0 + 3, t + 147, right - 12, t + 165});
  for (int osc = 0; osc < kOscCount; ++osc) LayoutOscillator(osc);
}

void OscSection::LayoutOscillator(int osc) {
  OscHandles& h = osc_[static_cast<size_t>(osc)];
  const float x0 = area_.left, t = area_.top, right = area_.right;
  const int sub = VoiceTabsFor(Context()).oscSub;
  const float third = (right - x0 - 6) / 3;
  const float b = x0 + 3 + static_cast<float>(osc) * third;

  Place(h.wave, {b + 2, t + 44, b + third - 24, t + 145});
  Place(h.wtPos, {b + third - 22, t + 48, b + third - 4, t + 135});
  // The oscillator's live values, on the header line above its display, whose power button switches it. No block has
  // a small ground of its own at the line's left end: it would lie under the first oscillator's values, unseen.
  Place(h.liveValues, {b + 2, t + 28, b + third - 4, t + 43});

  // MAIN: two rows of seven cells beside a strip of switches.
  const float reserve = sub == kOscSubMain ? kMainReserve : kOtherReserve;
  const float gw = std::max(40.0f, right - reserve - x0 - 3);
  const float cw = (gw - 40) / 7;
  const float row1 = t + 167, row2 = t + 239;
  const float gridLeft = x0 + 43;
  for (int k = 0; k < 7; ++k) {
    PlaceParamControl(h.row1[static_cast<size_t>(k)], GridCell(gridLeft, cw, row1, k));
    PlaceParamControl(h.row2[static_cast<size_t>(k)], GridCell(gridLeft, cw, row2, k));
  }
  const float mid = row1 + 13 + (kCellHeight - 25) / 2;
  // "SOLO" above "PB", both left of the grid: a pill between the first two cells would lie over their knobs.
  Place(h.solo, {x0 + 9, mid - 24, x0 + 57, mid - 2});
  Place(h.bend, {x0 + 9, mid + 2, x0 + 57, mid + 24});
  const ui::Rect c1 = GridCell(gridLeft, cw, row1, 1);
  const ui::Rect c4 = GridCell(gridLeft, cw, row1, 4);
  Place(h.pitch12, {c1.right + 1, c1.top, c1.right + 27, c1.bottom});
  const float q = 13 + c4.top + (c4.Height() - 25) / 2;
  const float k = std::min(c4.Height() - 25, 42.0f) / 2;
  Place(h.keyHi, {c4.right + 1, q - k - 13, c4.right + 27, q - 1});
  Place(h.keyLo, {c4.right + 1, q + 1, c4.right + 27, q + k});
  const float q2 = 13 + row2 + (kCellHeight - 25) / 2;
  Place(h.source, {x0 + 9, q2 - 22, x0 + 57, q2 - 2});
  const ui::Rect r0 = GridCell(gridLeft, cw, row2, 0), r1 = GridCell(gridLeft, cw, row2, 1);
  Place(h.subWave, {r0.right + 1, r0.top + 10, r0.right + 27, r0.bottom - 10});
  Place(h.octave, {r1.right + 1, r1.top, r1.right + 27, r1.bottom});
  Place(h.playMode, {x0 + 9, q2 + 2, x0 + 57, q2 + 22});
  // A pair's outline runs from left of its knob's centre to past the neighbour at the cell's right.
  auto pairAround = [](const ui::Rect& cell, float reach) {
    return ui::Rect{cell.CentreX() - reach, cell.top, cell.right + 30, cell.bottom + 1};
  };
  Place(h.pairs[0], pairAround(c1, 27));
  Place(h.pairs[1], pairAround(c4, 29));
  Place(h.pairs[2], pairAround(r1, 29));
  Place(h.pairs[3], pairAround(r0, 29));
  const ui::Rect eq{gridLeft + 3 * cw + 4, t + 239, gridLeft + 5 * cw - 4, t + 308};
  Place(h.eqFrame, eq);
  Place(h.eqFaders[0], {eq.left + 3, t + 241, eq.left + 35, t + 305});
  Place(h.eqFaders[1], {eq.right - 35, t + 241, eq.right - 3, t + 305});
  const float e = std::max(30.0f, (eq.Width() - 72) / 3);
  for (int i = 0; i < 3; ++i) {
    const float left = eq.left + 36 + static_cast<float>(i) * e;
    PlaceParamControl(h.eqKnobs[static_cast<size_t>(i)],
                      CellBox({left, row2, left + e, row2 + kCellHeight}, e, kCellHeight), kSmallKnob);
  }
  for (size_t i = 0; i < h.optionsLeft.size(); ++i)
    Place(h.optionsLeft[i], {right - 207, row1 + 26 * static_cast<float>(i), right - 111, row1 + 26 * i + 22});
  for (size_t i = 0; i < h.optionsRight.size(); ++i)
    Place(h.optionsRight[i], {right - 105, row1 + 26 * static_cast<float>(i), right - 9, row1 + 26 * i + 22});

  // SHAPE & MOD: five columns, each a knob and, in the first row, its choice beside it.
  const float g5 = gw / 5;
  auto cell5 = [&](float top, int col) {
    const float left = x0 + 3 + static_cast<float>(col) * g5;
    return CellBox({left, top, left + 76, top + kCellHeight}, kCellWidth, kCellHeight);
  };
  auto beside5 = [&](float top, int col, float height) {
    const float left = x0 + 3 + static_cast<float>(col) * g5;
    return CellBox({left + 78, top, left + g5 - 6, top + kCellHeight}, g5 - 84, height);
  };
  for (int col = 0; col < 5; ++col) {
    PlaceParamControl(h.shapeKnobs[static_cast<size_t>(col)], cell5(row1, col));
    Place(h.shapeChoices[static_cast<size_t>(col)], beside5(row1, col, 20));
    PlaceParamControl(h.modKnobs[static_cast<size_t>(col)], cell5(row2, col));
  }
  PlaceParamControl(h.feedback, beside5(row2, 3, kCellHeight));
  PlaceParamControl(h.randomPhase, beside5(row2, 4, kCellHeight));

  // UNISON: the voices' picture, two rows of seven knobs and a column of choices.
  const float u = right - reserve - x0 - 19;
  const float a1 = x0 + 9 + kUnisonLeft * u;
  // The stereo field above the bars.
  Place(h.unisonSpread, {x0 + 9, t + 169, a1, t + 214.33f});
  Place(h.unisonEditor, {x0 + 9, t + 216.33f, a1, t + 305});
  const float uw = kUnisonGrid * u / 7;
  for (int i = 0; i < 7; ++i) {
    const float left = a1 + 4 + static_cast<float>(i) * uw;
    PlaceParamControl(h.unisonRow1[static_cast<size_t>(i)], CellBox({left, t + 169, left + uw, t + 237}, 72, 72));
    PlaceParamControl(h.unisonRow2[static_cast<size_t>(i)], CellBox({left, t + 237, left + uw, t + 305}, 72, 72));
  }
  const float cx = a1 + 4 + kUnisonGrid * u + 4;
  for (size_t i = 0; i < h.unisonChoices.size(); ++i) {
    const float top = t + 169 + 23 * static_cast<float>(i);
    Place(h.unisonChoices[i], {cx, top, cx + kUnisonChoices * u, top + 21});
  }
  Place(unisonFrame_, {x0 + 6, t + 168, cx + kUnisonChoices * u + 3, t + 306});

  // GRANULAR: the source column, then the grain knobs in two rows.
  const float g0 = x0 + 9, gRight = right - reserve - 10;
  const float split = g0 + 0.19f * (gRight - g0);
  Place(granularFrame_, {g0 - 3, t + 168, right - reserve - 7, t + 306});
  // The source column: one row each, from the top.
  ui::Control* const column[] = {h.sourceMode, h.sourceSwitch, h.grainPlayMode, h.grainWindow};
  for (size_t row = 0; row < std::size(column); ++row) {
    const float top = t + 169 + 26 * static_cast<float>(row);
    Place(column[row], {g0, top, split, top + 22});
  }
  const int perRow = static_cast<int>((h.granularKnobs.size() + 1) / 2);
  const float gcw = (gRight - split - 8) / static_cast<float>(perRow);
  for (size_t i = 0; i < h.granularKnobs.size(); ++i) {
    const int col = static_cast<int>(i) % perRow;
    const float top = i < static_cast<size_t>(perRow) ? t + 169 : t + 237;
    const float left = split + 8 + static_cast<float>(col) * gcw;
    PlaceParamControl(h.granularKnobs[i], CellBox({left, top, left + gcw, top + 68}, 72, 68));
  }
}

void OscSection::Sync() {
  const VoiceTabs& tabs = VoiceTabsFor(Context());
  for (int osc = 0; osc < kOscCount; ++osc) {
    for (const OscHandles::Item& item : osc_[static_cast<size_t>(osc)].items) {
      const bool shown = item.sub == kAll || (osc == tabs.osc && item.sub == tabs.oscSub);
      SetShown(item.control, shown);
    }
  }
  SetShown(unisonFrame_, tabs.oscSub == kOscSubUnison);
  SetShown(granularFrame_, tabs.oscSub == kOscSubGranular);
  if (panel_) StyleGroupPanel(panel_, kOscColours[tabs.osc]);
}

void OscSection::ParamChanged(ParamId id) {
  // Its dots show which oscillators are on: a new sound that leaves them as they were draws nothing there.
  for (ParamId on : kOscIds.on)
    if (id == on && oscTabs_) oscTabs_->FollowState();
}

}  // namespace editor
