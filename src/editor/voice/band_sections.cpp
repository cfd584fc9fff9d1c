/*
 * Three sections of the voice page are built, placed and switched here: the performance band, the
 * random generators with the XY pads, and the global settings. Build makes the controls and keeps
 * pointers to them; Layout then gives them their places within the section's area, so Build has to
 * run first. The order of the controls in the pointer arrays is their order on screen, which ties
 * the two methods together. The random section also shares its tab index with the state that
 * VoiceTabsFor returns, and Sync reads that index to show one generator or pad at a time.
 */
#include "editor/voice/band_sections.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor_context.h"
#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/modulation/drag_to_modulate.h"
#include "editor/pages/display_registry.h"
#include "editor/pages/page_frame.h"
#include "editor/shell/mod_source_style.h"
#include "editor/theme/palette.h"
#include "editor/voice/chord_capture.h"
#include "editor/voice/voice_controls.h"
#include "editor/widgets/dropdown.h"
#include "editor/widgets/frames.h"
#include "editor/widgets/knob.h"
#include "editor/widgets/multi_check.h"
#include "editor/widgets/stepper.h"
#include "editor/widgets/switches.h"
#include "editor/widgets/tab_strip.h"
#include "model/params/param_families.h"
#include "plugin/undo/undo_history.h"

namespace editor {
namespace {

constexpr float kSmallKnob = 34, kNarrowKnob = 36;
/// Band-1 groups take these shares of the oscillator area's width, the macros the rest.
constexpr float kNoiseShare = 0.47f, kBendShare = 0.11f, kSidechainShare = 0.165f;
// The position here is the macro's number less one. It picks the knob's caption, its name slot and
// its modulation source, so reordering this list gives a parameter another macro's number and
// source.
constexpr ParamId kMacros[kMacroCount] = {kEnergy, kSpace, kSweep, kMove};
/// The effects that the noise and the mini sampler can be sent to, as the FX list names them.
constexpr std::pair<ParamId, const char*> kNoiseFxSends[] = {{kMiniToFxAutoWah, "Auto Wah"},
                                                             {kMiniToFxBitcrush, "Bitcrusher"},
                                                             {kMiniToFxChorus, "Chorus"},
                                                             {kMiniToFxCompressor, "Compressor"},
                                                             {kMiniToFxDelay, "Delay"},
                                                             {kMiniToFxDistortion, "Distortion"},
                                                             {kMiniToFxEq, "EQ"},
                                                             {kMiniToFxFilter, "Filter"},
                                                             {kMiniToFxFlanger, "Flanger"},
                                                             {kMiniToFxGate, "Gate"},
                                                             {kMiniToFxGranular, "Granular"},
                                                             {kMiniToFxPhaser, "Phaser"},
                                                             {kMiniToFxReverb, "Reverb"},
                                                             {kMiniToFxRingMod, "Ring Mod"},
                                                             {kMiniToFxTransient, "Transient Shaper"},
                                                             {kMiniToFxTremolo, "Tremolo / Auto-Pan"}};
/// The note priority that needs a polyphonic voice, the one that a mono voice plays for it, and that voice mode.
constexpr int kRoundRobin = 4, kNewest = 2, kPolyMode = 0;
constexpr int kOutputBars = -3;  ///< the output meter's index for a small pair of bars
/// The side of a source chip.
constexpr float kChipSide = 22;
/// The XY pads' "ON" and "RETURN" switches, and how much room they take left of their pad.
constexpr ParamId kPadSwitches[2][2] = {{kXyPad1On, kXyPad1Return}, {kXyPad2On, kXyPad2Return}};
constexpr float kPadSwitchWidth = 72;

Panel* AddGroup(EditorContext& context, ui::Control& page, ui::Color colour, const char* heading) {
  const PageColours colours = PageColoursFor(context.GetPalette());
  Panel* panel = &page.Add<Panel>(context, ui::Rect{}, colours.voiceFill, colours.voiceFrame, kGroupRadius);
  StyleGroupPanel(panel, colour, heading);
  return panel;
}

/// The knobs of a group in one row of equal cells.
template <size_t N>
void PlaceGroupKnobRow(const std::array<ui::Control*, N>& knobs, const ui::Rect& group) {
  // Margins of 4 px at the left and 3 px at the right leave the rest for N equal cells. Four knobs
  // in a 207 px group get 50 px each and the narrow diameter; in a 327 px group they get 80 px,
  // which the cap brings down to 72, and the normal diameter.
  const float x0 = group.left + 4;
  const float d = (group.right - 3 - x0) / static_cast<float>(N), m = std::min(72.0f, d);
  for (size_t i = 0; i < N; ++i) {
    const float left = x0 + static_cast<float>(i) * d;
    PlaceParamControl(knobs[i], CellBox({left, group.top + 1, left + d, group.bottom - 1}, m, 76),
                      m < 64 ? kNarrowKnob : kCellKnobDiameter);
  }
}

ui::Rect RandomGroupRect(const VoiceFrame& f) { return {f.x0, f.T + 595, f.x0 + 0.21f * f.W, f.B}; }

}  // namespace

void PerformanceBand::Build(ui::Control& page) {
  EditorContext& c = Context();
  noise_ = AddGroup(c, page, ui::Rgb(150, 220, 255), "NOISE & MINI SAMPLER");
  bend_ = AddGroup(c, page, ui::Rgb(140, 180, 255), "PITCH BEND");
  sidechain_ = AddGroup(c, page, ui::Rgb(120, 230, 200), "SIDECHAIN & SMOOTH");
  macros_ = AddGroup(c, page, ui::Rgb(100, 180, 255), "MACROS");
  noiseChoices_ = {AddParamControl(c, page, kNoiseType), AddParamControl(c, page, kNoiseSampleMode),
                   AddParamControl(c, page, kMiniEnvSource)};
  noiseKnobs_ = {AddParamKnob(c, page, kNoiseLevel, "N Lvl"), AddParamKnob(c, page, kNoiseColor, "N Color"),
                 AddParamKnob(c, page, kNoisePan, "N Pan"), AddParamKnob(c, page, kNoiseSampleKeytrack, "KeyTrk"),
                 AddParamKnob(c, page, kNoiseSampleTune, "Tune")};
  noiseSample_ = AddDisplay(c, page, DisplayKind::NoiseSampleSlot, 0);
  randomStart_ = &page.Add<PowerPill>(c, ui::Rect{}, kNzSmpRndStart, "RND", "RND", ui::Rgb(120, 220, 255));
  // These three switches are also among the inputs that FiltersWithoutInput in the filter section
  // counts, so ticking one lights that filter's lamp.
  std::vector<CheckItem> filters{
      {kMiniPlusNzToF1, "Filter 1"}, {kMiniPlusNzToF2, "Filter 2"}, {kMiniPlusNzToF3, "Filter 3"}};
  std::vector<CheckItem> effects;
  for (const auto& [id, label] : kNoiseFxSends) effects.push_back({id, label});
  auto& toFilters = page.Add<MultiCheck>(c, ui::Rect{}, std::move(filters), 10);
  toFilters.SetCompact("Filter");
  auto& toEffects = page.Add<MultiCheck>(c, ui::Rect{}, std::move(effects), 9, false);
  toEffects.SetCompact("FX");
  noiseRoutes_ = {&toFilters, &toEffects};
  bendKnobs_ = {AddParamKnob(c, page, kPitchBendUp, "PB Up"), AddParamKnob(c, page, kPitchBendDown, "PB Down")};
  compKey_ = AddParamControl(c, page, kCompKey);
  modSmooth_ = AddParamKnob(c, page, kModSmooth, "ModSm");
  // With m = 2 the knob is bound to kSweep, is captioned "Macro 3" and drags the source Macro1 +
  // 2. This needs the macros' values in ModSourceId to follow one another without gaps.
  for (int m = 0; m < kMacroCount; ++m) {
    Knob* knob = AddParamKnob(c, page, kMacros[m], "Macro " + std::to_string(m + 1));
    knob->SetNameSlot(m);
    // Its label drags the macro onto another control.
    knob->SetModSource(static_cast<uint8_t>(ModSourceId::Macro1 + m));
    macroKnobs_[static_cast<size_t>(m)] = knob;
  }
}

// The shares are taken from the whole width and the 3 px gaps come on top, so the macros absorb
// them. At a width of 1000 the noise group spans 0 to 470, the bend group 473 to 583, the
// sidechain group 586 to 751, and the macros get 754 to 1000.
void PerformanceBand::Layout(const ui::Rect& area) {
  const float gx = area.Width();
  // The vertical numbers below count from there and not from the band: t + 329 is 12 px below the
  // band's own top.
  const float t = area.top - 317;  // the page's inset top
  const ui::Rect n{area.left, area.top, area.left + kNoiseShare * gx, area.bottom};
  const ui::Rect p{n.right + 3, area.top, n.right + 3 + kBendShare * gx, area.bottom};
  const ui::Rect s{p.right + 3, area.top, p.right + 3 + kSidechainShare * gx, area.bottom};
  const ui::Rect m{s.right + 3, area.top, area.right, area.bottom};
  Place(noise_, n);
  Place(bend_, p);
  Place(sidechain_, s);
  Place(macros_, m);

  const float g = 74.0f / 3;
  for (size_t i = 0; i < noiseChoices_.size(); ++i) {
    const float top = t + 329 + static_cast<float>(i) * g;
    Place(noiseChoices_[i], {n.left + 6, top, n.left + 92, top + 22});
  }
  // Five cells of 44 px take 220 px and end 3 px before the group's right edge. This is also the
  // right limit for the sampler slot below.
  const float k0 = n.right - 223;
  for (size_t i = 0; i < noiseKnobs_.size(); ++i) {
    const float left = k0 + 44 * static_cast<float>(i);
    PlaceParamControl(noiseKnobs_[i], CellBox({left, t + 328, left + 44, t + 404}, 44, 76), kSmallKnob);
  }
  Place(noiseRoutes_[0], {n.left + 96, t + 343, n.left + 152, t + 365});
  Place(noiseRoutes_[1], {n.left + 96, t + 367, n.left + 152, t + 389});
  // The mini sampler only where it has room; never squeezed. It starts below its "RND" switch, which would otherwise
  // lie over its top and share its clicks.
  if ((k0 - 4) - (n.left + 158) > 40) {
    // The slot is as wide as the group less 385 px. A group of 470 px gives it 85 px; one of 425
    // px or less gives 40 px or less and takes the other branch.
    Place(noiseSample_, {n.left + 158, t + 348, k0 - 4, t + 402});
    Place(randomStart_, {k0 - 42, t + 331, k0 - 6, t + 344});
  } else {
    // Slot and switch leave together, so that the switch does not stand without its slot; a later
    // Layout with more room places both again.
    Park(noiseSample_);
    Park(randomStart_);
  }
  const ui::Rect content{0, t + 327, 0, t + 405};
  PlaceGroupKnobRow(bendKnobs_, {p.left, content.top, p.right, content.bottom});
  Place(compKey_, {s.left + 6, t + 355, s.left + 92, t + 377});
  PlaceParamControl(modSmooth_, CellBox({s.left + 100, t + 328, s.right - 3, t + 404}, 72, 76));
  PlaceGroupKnobRow(macroKnobs_, {m.left, content.top, m.right, content.bottom});
}

ui::Rect RandomSection::AreaIn(const VoiceFrame& frame) const { return RandomGroupRect(frame); }

void RandomSection::Build(ui::Control& page) {
  EditorContext& c = Context();
  group_ = AddGroup(c, page, ui::Rgb(220, 130, 240), "RAND / S&H");
  // Each tab drags its source: the random generator, or the pad's X.
  const ModSourceId tabSources[] = {ModSourceId::Random1, ModSourceId::Random2, ModSourceId::Random3,
                                    ModSourceId::Random4, ModSourceId::XyPad1X, ModSourceId::XyPad2X};
  // Colours and ids run parallel to the six labels below. The order also has to match Sync, which
  // counts the generators first and the pads after them.
  std::vector<ui::Color> tabColours;
  std::vector<uint8_t> tabIds;
  for (ModSourceId source : tabSources) {
    tabColours.push_back(mod_style::ModSourceColor(source));
    tabIds.push_back(static_cast<uint8_t>(source));
  }
  // The strip is given the tab index in the shared state. Its callback runs Sync, which reads that
  // index again and ignores the argument.
  tabs_ = &page.Add<TabStrip>(
      c, ui::Rect{}, std::vector<std::string>{"R 1", "R 2", "R 3", "R 4", "XY 1", "XY 2"}, VoiceTabsFor(c).random,
      [this](int) { Sync(); }, tabColours, tabIds);
  for (size_t r = 0; r < kRandomCount; ++r) {
    RandomHandles& h = random_[r];
    h.panel = AddDisplay(c, page, DisplayKind::RandomPanel, static_cast<int>(r));
    // Layout relies on this order: the first three are choices for the upper row, the last three
    // knobs for the lower one.
    h.controls = {AddParamControl(c, page, kRandomIds.mode[r]),
                  AddSyncDropdown(c, page, kRandomIds.sync[r], SyncList::RandomDivisions),
                  AddParamControl(c, page, kRandomIds.polarity[r]),
                  AddParamKnob(c, page, kRandomIds.rate[r], "Rate"),
                  AddParamKnob(c, page, kRandomIds.smooth[r], "Smooth"),
                  AddParamKnob(c, page, kRandomIds.stereo[r], "Stereo")};
  }
  const ModSourceId axes[kXyPadCount][2] = {{ModSourceId::XyPad1X, ModSourceId::XyPad1Y},
                                            {ModSourceId::XyPad2X, ModSourceId::XyPad2Y}};
  const ui::Color axisColours[kXyPadCount] = {ui::Rgb(0, 200, 160), ui::Rgb(90, 210, 255)};
  for (size_t pad = 0; pad < kXyPadCount; ++pad) {
    pads_[pad] = AddDisplay(c, page, DisplayKind::XyPad, static_cast<int>(pad));
    axes_[pad] = {&kvmoddrag::CreateModSourceChip(c, page, axes[pad][0], "X", axisColours[pad]),
                  &kvmoddrag::CreateModSourceChip(c, page, axes[pad][1], "Y", axisColours[pad])};
    padSwitches_[pad] = {AddParamControl(c, page, kPadSwitches[pad][0], "ON"),
                         AddParamControl(c, page, kPadSwitches[pad][1], "RETURN")};
    padSwitches_[pad][0]->SetTooltip(
        "XY pad on / off: off = the pad sends nothing to its routes (its position is kept). Right-click = MIDI Learn "
        "for a controller button.");
    padSwitches_[pad][1]->SetTooltip(
        "Return to center: when on, the pad springs back to the middle when you let go, like a pitch wheel. "
        "Right-click = MIDI Learn.");
  }
}

// The generators all get the same places, and so do the pads; Sync alone decides which is seen. A
// tab change therefore needs no new layout.
void RandomSection::Layout(const ui::Rect& area) {
  Place(group_, area);
  Place(tabs_, {area.left + 96, area.top + 2, area.right - 6, area.top + 20});
  const float x0 = area.left + 4, xr = area.right - 4, y0 = area.top + 24;
  // The panel takes 46 % of the inner width, then comes a gap of 6 px, and three equal columns
  // share what is left. With 300 px inside the margins the panel gets 138 px and each column 52
  // px.
  const float xq = x0 + 0.46f * (xr - x0) + 6, c = (xr - xq) / 3;
  for (RandomHandles& h : random_) {
    Place(h.panel, {x0, y0, x0 + 0.46f * (xr - x0), area.bottom - 4});
    for (size_t i = 0; i < 3; ++i) {
      const float left = xq + c * static_cast<float>(i);
      Place(h.controls[i], {left, area.top + 26, i == 2 ? xr : left + c - 2, area.top + 48});
    }
    for (size_t i = 3; i < 6; ++i) {
      const float left = xq + c * static_cast<float>(i - 3);
      PlaceParamControl(h.controls[i], CellBox({left, area.top + 52, left + c, area.bottom - 5}, 72, 76));
    }
  }
  // The pad is square, with room at its right for the chips of its axes.
  const float q = std::min(area.bottom - 4 - y0, xr - x0 - 2 * (kChipSide + 4));
  const float left = x0 + (xr - x0 - q) / 2;
  for (size_t pad = 0; pad < kXyPadCount; ++pad) {
    Place(pads_[pad], {left, y0, left + q, y0 + q});
    Place(axes_[pad][0], {left + q + 4, y0 + 4, left + q + 4 + kChipSide, y0 + 4 + kChipSide});
    Place(axes_[pad][1], {left + q + 4, y0 + 30, left + q + 4 + kChipSide, y0 + 30 + kChipSide});
    // The switches only where they fit whole.
    if (left - kPadSwitchWidth >= x0) {
      // The inner width has to exceed the pad's side by 144 px or more: with a pad of 100 px, 300
      // px leave 100 px at the left and fit the 72 px, while 230 px leave only 65 px.
      Place(padSwitches_[pad][0], {left - kPadSwitchWidth, y0 + 4, left - 6, y0 + 26});
      Place(padSwitches_[pad][1], {left - kPadSwitchWidth, y0 + 30, left - 6, y0 + 52});
    } else {
      // Sync shows these switches by tab alone and does not know about the room, so the empty
      // rectangle is what keeps them out of sight here.
      for (ui::Control* control : padSwitches_[pad]) Place(control, ui::Rect{});
    }
  }
}

void RandomSection::Sync() {
  // A tab past the last, as a stored state may hold, shows the last pad.
  const int shown = std::clamp(VoiceTabsFor(Context()).random, 0, kRandomCount + kXyPadCount - 1);
  for (int r = 0; r < kRandomCount; ++r) {
    const RandomHandles& h = random_[static_cast<size_t>(r)];
    SetShown(h.panel, r == shown);
    for (ui::Control* control : h.controls) SetShown(control, r == shown);
  }
  for (int pad = 0; pad < kXyPadCount; ++pad) {
    // Pad tabs follow the generators: with four generators, tab 4 is the first pad and tab 5 the
    // second.
    const bool padShown = shown == kRandomCount + pad;
    SetShown(pads_[static_cast<size_t>(pad)], padShown);
    for (ui::Control* axis : axes_[static_cast<size_t>(pad)]) SetShown(axis, padShown);
    for (ui::Control* control : padSwitches_[static_cast<size_t>(pad)]) SetShown(control, padShown);
  }
}

ui::Rect GlobalSection::AreaIn(const VoiceFrame& frame) const {
  const ui::Rect random = RandomGroupRect(frame);
  return {random.right + 3, random.top, frame.bRight, frame.B};
}

void GlobalSection::Build(ui::Control& page) {
  EditorContext& c = Context();
  quality_ = AddGroup(c, page, ui::Rgb(235, 210, 120), "GLOBAL · QUALITY");
  tuning_ = AddGroup(c, page, ui::Rgb(120, 230, 160), "GLOBAL · TUNING");
  qualityOptions_ = {AddParamControl(c, page, kOversample), &page.Add<NumStepper>(c, ui::Rect{}, kMaxVoices, "Voices"),
                     &page.Add<PowerPill>(c, ui::Rect{}, kMpe, "MPE ON", "MPE OFF", c.GetPalette()[Col::Accent1]),
                     AddParamControl(c, page, kWtInterp)};
  qualityKnobs_ = {AddParamKnob(c, page, kOscDrift, "Osc Drft"), AddParamKnob(c, page, kVoiceTolerance, "Tolerance"),
                   AddParamKnob(c, page, kReservedExVintageJitter, "Vnt Jt")};
  // The engine reads this retired setting only as its default moved by modulation: the knob is where its routes
  // are made and shown.
  qualityKnobs_[2]->SetTooltip(
      "Vintage jitter: lets the rates of the chorus, flanger and phaser wander. Turning the knob changes nothing; drag "
      "a modulation source onto it, or right-click = Modulate with, to set how far they wander.");
  // Left to right. Layout divides the row by eight and puts the meter after the eighth cell, so
  // this list and those numbers have to change together.
  const std::pair<ParamId, const char*> knobs[] = {
      {kMasterTune, "Mstr Tune"}, {kVelSens, "Vel Sens"},  {kStereoUnison, "Width"}, {kUniDrift, "Uni Drft"},
      {kRandomPhase, "Rnd Ph"},   {kBinaural, "Binaural"}, {kGlide, "Glide"},        {kVolume, "Mstr Vol"}};
  for (const auto& [id, label] : knobs) tuningKnobs_.push_back(AddParamKnob(c, page, id, label));
  outputMeter_ = AddDisplay(c, page, DisplayKind::LevelMeter, kOutputBars);
  // These ten, with Capture and MY CHORD after them, fill the three rows of four that Layout has;
  // a thirteenth entry would index past its row table.
  for (ParamId id : {kVoiceMode, kNotePriority, kGlideCurve, kGlideForce, kPitchQuantize, kQuantizeRoot, kVoiceOverride,
                     kUnisonStack, kChordType, kOctave})
    tuningChoices_.push_back(AddParamChoice(c, page, id));
  // Has to come after the loop, since it goes through the dropdowns made there; the two entries
  // added later need no connection.
  ConnectTuningChoices();
  capture_ = &page.Add<ActionButton>(c, ui::Rect{}, "Capture", [this] { CaptureMyChord(Links(), *capture_); });
  capture_->SetTooltip(
      "Play or hold a chord on your keyboard and click Capture: the lowest key becomes the root, and from then on one "
      "key plays the whole chord (also when arpeggiated). The chord is saved with the preset and your DAW project.");
  tuningChoices_.push_back(capture_);
  tuningChoices_.push_back(AddParamControl(c, page, kMyChordOn, "MY CHORD"));
}

// Without parameter links the dropdowns keep their own behaviour. The callbacks hold the plain
// params and history pointers, so both have to outlive the dropdowns.
void GlobalSection::ConnectTuningChoices() {
  ParamEdits* params = Links().params;
  if (!params) return;
  for (ui::Control* control : tuningChoices_) {
    auto* dropdown = dynamic_cast<Dropdown*>(control);
    if (!dropdown) continue;
    if (dropdown->Param() == kNotePriority) {
      // Round robin shares notes among voices, which only a polyphonic voice has.
      dropdown->SetItemDisabled(
          [params](int index) { return index == kRoundRobin && params->Index(kVoiceMode) != kPolyMode; });
      // A mono voice plays a stored round robin as the newest key held: it shows so, and stays stored for a
      // polyphonic voice.
      dropdown->SetIndexGetter([params] {
        // The stored value is only read here: with 4 stored and a mono voice mode the dropdown
        // shows 2, and back in mode 0 it shows 4 again.
        const int priority = params->Index(kNotePriority);
        return priority == kRoundRobin && params->Index(kVoiceMode) != kPolyMode ? kNewest : priority;
      });
    } else if (dropdown->Param() == kChordType) {
      // The older chord stack shows here while no chord is chosen.
      dropdown->SetIndexGetter([params, last = static_cast<int>(dropdown->Items().size()) - 1] {
        // A chord of 0 falls through to the older setting, and the result is held to the last
        // item, so that an older value past this list's end still gives a valid index. With no
        // chord and a stack value of 3, item 3 shows.
        const int chord = params->Index(kChordType);
        return std::min(chord > 0 ? chord : params->Index(kChordStack), last);
      });
      // A chord chosen here replaces the captured chord and the chord stack, within the choice's undo step.
      dropdown->onSelect = [params, history = Links().history] {
        // The choice itself is not looked at, so item 0 clears both as well. Were the chord stack
        // left set then, the index getter above would go on showing it in place of item 0.
        for (const ParamId replaced : {kMyChordOn, kChordStack}) {
          if (params->Index(replaced) == 0) continue;
          {
            // The guard lives to the end of the inner block, so that the write makes no undo step
            // of its own; only after it is gone does the refresh bring the changed value into the
            // step that the choice made.
            const auto quiet = history ? std::optional(history->Suppress()) : std::nullopt;
            params->SetPlain(replaced, 0);
          }
          if (history) history->RefreshUndoStepParam(replaced);
        }
      };
    }
  }
}

void GlobalSection::Layout(const ui::Rect& area) {
  const float bg = area.left, bh = bg + 0.28f * (area.right - bg);
  const ui::Rect q{bg, area.top, bh, area.bottom}, tg{bh + 3, area.top, area.right, area.bottom};
  Place(quality_, q);
  Place(tuning_, tg);

  const float x0 = bg + 4, y0 = area.top + 16, h = area.bottom - 4 - y0;
  // Four rows and three gaps of 4 px fill the height: an area 120 px high leaves h = 100 and rows
  // of 22 px. In taller areas the rows grow but the boxes stay at 22 px, centred. The options'
  // column stops at 104 px, so extra width goes to the knobs.
  const float wq = std::min(104.0f, 0.58f * (bh - bg - 8)), r = (h - 12) / 4;
  for (size_t i = 0; i < qualityOptions_.size(); ++i) {
    const float top = y0 + static_cast<float>(i) * (r + 4);
    // The column's whole width: no neighbour at either side.
    Place(qualityOptions_[i], ui::Rect{x0, top, x0 + wq, top + r}.Centred(wq, std::min(22.0f, r)));
  }
  // Right of the options, one row a knob. The rate jitter, which older layouts gave no place, takes the third row.
  const float knobsLeft = x0 + wq + 4, knobRow = h / static_cast<float>(qualityKnobs_.size());
  for (size_t i = 0; i < qualityKnobs_.size(); ++i) {
    const float top = y0 + knobRow * static_cast<float>(i);
    PlaceParamControl(qualityKnobs_[i], CellBox({knobsLeft, top, bh - 4, top + knobRow}, 72, 76), kSmallKnob);
  }

  // The knob row ends 4 px above the first row of choices.
  const float tx = bh + 7, w = (area.right - bh - 3 - 8 - 11) / 8, knobsBottom = area.bottom - 86;
  for (size_t i = 0; i < tuningKnobs_.size(); ++i) {
    const float left = tx + w * static_cast<float>(i);
    PlaceParamControl(tuningKnobs_[i], CellBox({left, y0, left + w, knobsBottom}, 72, 76));
  }
  // Right of the master volume, within its cell's height.
  const float meterLeft = tx + 8 * w + 2;
  // The meter's 8 px start 2 px after the last cell and end 5 px before the group's edge.
  Place(outputMeter_, {meterLeft, y0 + 14, meterLeft + 8, knobsBottom - 14});
  const float c = (area.right - bh - 11) / 4;
  const float rows[3] = {area.bottom - 82, area.bottom - 56, area.bottom - 30};
  for (size_t i = 0; i < tuningChoices_.size(); ++i) {
    const float left = tx + c * static_cast<float>(i % 4) + 2, top = rows[i / 4];
    Place(tuningChoices_[i], {left, top, left + c - 4, top + 22});
  }
}

}  // namespace editor
