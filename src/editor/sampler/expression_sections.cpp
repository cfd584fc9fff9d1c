/*
 * Builds the sampler's expression controls from a table and lays them out for the page's current
 * mode. Build creates the controls of all eight sections once, in the table's order, and later
 * calls only move, show or hide them. Layout remembers the area and Sync does the placing, so a
 * change of mode needs no more than another Sync. Whether a control sits among the knobs or the
 * switches follows from its widget type, which AddItem picks from the parameter's kind. Section
 * numbers index the table, boxes_ and controls_ alike, so their orders must stay in step.
 */
#include "editor/sampler/expression_sections.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "editor/editor_context.h"
#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/pages/page_frame.h"
#include "editor/sampler/sampler_section.h"
#include "editor/widgets/dropdown.h"
#include "editor/widgets/frames.h"
#include "editor/widgets/knob.h"
#include "editor/widgets/switches.h"
#include "files/library/preference_keys.h"
#include "files/library/preferences.h"
#include "model/params/param_info.h"
#include "ui/dialogs/choosers.h"

namespace editor {
namespace {

// One control of a section. The label serves as the caption of whichever widget the parameter's
// kind leads to; texts and listFont matter only for a list.
struct Item {
  ParamId id;
  const char* label;
  /// What a list shows of each value where the page's narrow field names it shorter than the parameter does.
  std::vector<std::string> texts = {};
  /// A list's text size: the narrowest fields take 9.
  int listFont = 9;
};
struct SectionSpec {
  const char* title;
  std::vector<Item> items;
};

// Knobs first, then switches, as each box lays them out. A parameter that chooses from a list ("MW Curve",
// "Off Vel") is a chooser in the switch row rather than a knob.
const SectionSpec kSections[ExpressionSections::kCount] = {
    {"MIDI & MPE",
     {{kSampCc1ToVol, "CC1>Vol"},
      {kSampVelSens, "Vel"},
      {kMwCut, "MWCut"},
      {kAtToFilter, "AT>F"},
      {kSampAtToVol, "AT>V"},
      {kPbSmooth, "PBSm"},
      {kPressToCut, "P>Ct"},
      {kPressToVib, "P>Vb"},
      {kMwCurve, "MW Curve"},
      {kOffVel, "Off Vel"},
      {kSampVelCurve, "Curve", {"Lin", "Soft", "Hard"}},
      {kSampNotePriority, "Priority", {"Last", "Lo", "Hi"}, 10},
      {kMpeMode, "MPE"}}},
    {"LEGATO & ARTIC",
     {{kSampLegato, "Legato"},
      {kSampTimeStretch, "TStr"},
      {kLockVar, "LockV"},
      {kLegIvSc, "IvSc"},
      {kLegDip, "Dip"},
      {kArtXf, "Art XF"},
      {kLegatoMode, "Legato", {}, 10},
      {kSampCc1ArtBlend, "CC1 Art", {"Off", "LONG", "STAC", "PIZZ", "TREM", "ACC"}},
      {kRrMode, "RR", {}, 10},
      {kArtAuto, "Auto Art", {"Off", "Vel", "Soft"}, 10},
      {kDivisi, "DIVISI"}}},
    {"VIBRATO", {{kVibMw, "VibM"}, {kAutoVib, "AutoV"}, {kVibDelay, "VbDl"}, {kVibFade, "VbFd"}}},
    {"HUMANIZE",
     {{kPitchHum, "PtcH"},
      {kGainHum, "GnH"},
      {kStartHum, "StH"},
      {kAtkNoise, "AtkN"},
      {kNRepDead, "NRpt"},
      {kMechNoise, "Mech"},
      {kTimingHumanize, "Timing"}}},
    {"TONE",
     {{kDynamics, "Dyn"},
      {kBrightness, "Bri"},
      {kAir, "Air"},
      {kNoteSpread, "Sprd"},
      {kPanSpread, "Width"},
      {kBowAlt, "Bow"},
      {kRrTail, "Tail"},
      {kSympathetic, "Symp"},
      {kInterp, "Interp", {}, 10}}},
    {"MICS & LAYERS",
     {{kMicClose, "Close"},
      {kMicTree, "Tree"},
      {kMicAmb, "Amb"},
      {kMicWide, "Wide"},
      {kLongVol, "Long"},
      {kSpicVol, "Spic"},
      {kPizzVol, "Pizz"},
      {kTremVol, "Trem"},
      {kArtEnv, "AEnv"},
      {kAccentVol, "Accent"}}},
    {"FILTER & FX",
     {{kSampCutoff, "Cut"},
      {kSampRes, "Res"},
      {kIrMix, "IR Mix"},
      {kSampFltEnv, "Flt Env"},
      {kSampVelF, "Flt Vel"},
      {kBusHp, "Bus HP"},
      {kSampFilt, "Filter"},
      {kIr, "IR"}}},
    {"UTILITY",
     {{kHoldSust, "Hold"},
      {kAntiPop, "Anti Pop"},
      {kSympPedal, "PED"},
      {kSampDrumMode, "DRUM"},
      {kSampAutoNorm, "NORM"},
      {kSampMstFxByp, "FX BYP"}}},
};

// An integer counts as a list only if its values have names; a plain integer becomes a knob.
bool IsList(const ParamInfo& info) {
  return info.kind == ParamKind::Enum || (info.kind == ParamKind::Int && !info.valueTexts.empty());
}

// The page holds the new control, and the pointer returned is only for placing it. The rectangle
// stays empty until the first layout.
ui::Control* AddItem(EditorContext& context, ui::Control& page, const Item& item) {
  const ParamInfo& info = GetParamInfo(item.id);
  if (info.kind == ParamKind::Bool) return &page.Add<PowerPill>(context, ui::Rect{}, item.id, item.label);
  if (IsList(info)) {
    // Texts given in the table replace the parameter's own entirely, so they must cover the same
    // values in the same order, from the minimum up. Otherwise one entry is made for each value,
    // and a value without a name shows its number: a range of 0 to 2 in which only 2 is unnamed
    // ends in "2".
    std::vector<std::string> texts = item.texts;
    if (texts.empty())
      for (int v = static_cast<int>(info.min); v <= static_cast<int>(info.max); ++v) {
        const std::string_view text = info.ValueText(v);
        texts.emplace_back(text.empty() ? std::to_string(v) : std::string(text));
      }
    auto& list = page.Add<Dropdown>(context, ui::Rect{}, item.id, std::move(texts), item.listFont);
    list.SetCaption(item.label);
    return &list;
  }
  return &page.Add<Knob>(context, ui::Rect{}, item.id, item.label);
}

/// The sections of each row: EDIT keeps the three that a sample needs most, PERFORM shows all eight.
constexpr int kMidi = 0, kLegato = 1, kVibrato = 2, kHumanize = 3, kTone = 4, kMics = 5, kFilterFx = 6, kUtility = 7;
// Each inner list is one row of boxes from left to right, and a section in none of a mode's lists
// is hidden in that mode. An inner list must not be empty, as LayoutRow counts the gaps as its
// size less one.
const std::vector<std::vector<int>> kEditRows = {{kMidi, kFilterFx, kUtility}};
const std::vector<std::vector<int>> kPerformRows = {
    {kMidi, kLegato, kUtility}, {kVibrato, kHumanize, kFilterFx}, {kTone, kMics}};
/// Where the switches of "MIDI & MPE" sit, in knob columns: under the knobs they belong with.
const std::vector<float> kMidiSwitchSlots = {0, 3, 6.5f};
// This gap separates the boxes within a row; the one between rows is SamplerFrame::kSectionGap. A
// utility column holds a stack of up to four switches.
constexpr float kSectionGap = 5, kUtilityColumn = 60;

}  // namespace

// Must run only once, since it appends to controls_ and a second run would add everything again.
void ExpressionSections::Build(ui::Control& page) {
  const ui::Color frame = ui::Rgb(130, 225, 205);
  for (int s = 0; s < kCount; ++s) {
    boxes_[s] = &page.Add<Panel>(Context(), ui::Rect{}, ui::Rgba(0, 0, 0, 0), frame, 9);
    StyleGroupPanel(boxes_[s], frame, kSections[s].title);
    // The box spans the controls laid over it, so it must let the mouse through to them.
    boxes_[s]->SetIgnoresMouse(true);
    for (const Item& item : kSections[s].items) controls_[s].push_back(AddItem(Context(), page, item));
  }
  // Added after the table's items because LoadImpulse finds the button as the section's last
  // control. Not being a knob, it is laid out in the switch row.
  controls_[kFilterAndFx].push_back(
      &page.Add<ActionButton>(Context(), ui::Rect{}, "Load IR", [this] { LoadImpulse(); }));
}

void ExpressionSections::LoadImpulse() {
  // Without a loader the button does nothing. The reference is enough here, but the callback below
  // captures a copy of the function, so it does not depend on Links() when the dialog answers.
  const auto& load = Links().loadSamplerImpulse;
  ui::Control* button = controls_[kFilterAndFx].back();
  if (!load) return;
  // The dialog opens in the impulse folder the user chose in the preferences. It offers every form of audio file that
  // the impulse loader reads, not only WAV, as a file dropped on the sampler may be any of them.
  const Preferences* preferences = Links().preferences;
  const ui::FileChoice choice{.title = "Load an impulse response",
                              .folder = preferences ? preferences->GetLibraryFolderPath(preference::kSamplerIrs) : "",
                              .extensions = {"wav", "aif", "aiff", "flac"}};
  ui::ChooseFileToOpen(*button, choice, [load](const std::string& path) { load(path); });
}

// The area is kept because Sync, which also runs without a new area, works everything out from it.
void ExpressionSections::Layout(const ui::Rect& area) {
  area_ = area;
  Sync();
}

// Recomputes the whole layout from the area and the mode. Any mode other than PERFORM is laid out
// as EDIT.
void ExpressionSections::Sync() {
  const bool edit = SamplerTabsFor(Context()).mode != SamplerTabs::kPerform;
  const SamplerFrame f = SamplerFrame::For(area_, edit);
  // Starts with nothing shown; the rows of the mode then mark their sections, and what is left
  // unmarked is hidden below.
  std::array<bool, kCount> shown{};
  const std::vector<std::vector<int>>& rows = edit ? kEditRows : kPerformRows;
  for (int row = 0; row < std::ssize(rows); ++row) {
    const float y = f.sectionTop + row * (f.sectionHeight + SamplerFrame::kSectionGap);
    LayoutRow(rows[row], f.xi, f.wi, y, f.sectionHeight);
    for (const int s : rows[row]) shown[s] = true;
  }
  for (int s = 0; s < kCount; ++s) {
    SetShown(boxes_[s], shown[s]);
    // Hidden boxes and controls also lose their rectangles, so none keeps its place from the other
    // mode.
    if (!shown[s]) Place(boxes_[s], {});
    for (ui::Control* control : controls_[s]) {
      SetShown(control, shown[s]);
      if (!shown[s]) Place(control, {});
    }
  }
}

// Splits by widget type and keeps the table's order within both halves. Everything that is not a
// knob goes to the second: pills, lists and the "Load IR" button.
std::pair<std::vector<ui::Control*>, std::vector<ui::Control*>> ExpressionSections::KnobsAndSwitches(int s) const {
  std::pair<std::vector<ui::Control*>, std::vector<ui::Control*>> split;
  for (ui::Control* control : controls_[s])
    (dynamic_cast<Knob*>(control) ? split.first : split.second).push_back(control);
  return split;
}

// The width is counted in columns. Knobs and switches share them, one above the other, so the
// larger number decides: six knobs over three switches weigh 6. In UTILITY the switches stand
// beside the knobs in stacks of four, so one knob and five switches weigh 1 + 2 = 3.
float ExpressionSections::Weight(int s) const {
  const auto [knobs, switches] = KnobsAndSwitches(s);
  const auto k = static_cast<float>(knobs.size()), n = static_cast<float>(switches.size());
  const float weight = s == kUtility && n > 0 ? k + std::ceil(n / 4) : std::max(k, n);
  // At least 1, so that an empty section still gets some width and the total that LayoutRow
  // divides by is never zero.
  return std::max(1.0f, weight);
}

// Shares the width left after the gaps in proportion to the weights. With weights of 8, 6 and 3 in
// 350 px, the two gaps take 10 px and the boxes get 160, 120 and 60 px.
void ExpressionSections::LayoutRow(const std::vector<int>& sections, float left, float width, float y, float h) {
  float total = 0;
  for (const int s : sections) total += Weight(s);
  const float usable = width - kSectionGap * static_cast<float>(sections.size() - 1);
  float x = left;
  for (const int s : sections) {
    const float w = Weight(s) * usable / total;
    // The box begins 4 px above the row's top, while its contents are measured from y itself.
    Place(boxes_[s], {x, y - 4, x + w, y + h});
    const auto [knobs, switches] = KnobsAndSwitches(s);
    const bool utility = s == kUtility && !switches.empty();
    const float kx = x + 4;
    // UTILITY gives up 60 px on the right for each stack of switches: five switches make two
    // stacks and take 120 px from the knobs.
    const float kr = x + w - 4 - (utility ? std::ceil(switches.size() / 4.0f) * kUtilityColumn : 0);
    const float kw = (kr - kx) / std::max<float>(1, static_cast<float>(knobs.size()));
    // The knobs start below the box's caption and are drawn smaller than elsewhere: in PERFORM a row is as little as
    // 92 px high, where a 42 px knob with its label and value would run into the switches under it.
    const float ky = y + kTitleHeight, bottom = y + h - (!switches.empty() && !utility ? 25 : 3);
    // The cast cannot fail, as the same cast put these controls among the knobs. Half a pixel is
    // left free on each side of a cell, which keeps neighbours 1 px apart.
    for (int i = 0; i < std::ssize(knobs); ++i)
      PlaceKnob(dynamic_cast<Knob*>(knobs[i]),
                CentreRectInside({kx + i * kw + 0.5f, ky, kx + (i + 1) * kw - 0.5f, bottom}, 72, 88),
                kSmallKnobDiameter);
    const int count = static_cast<int>(switches.size());
    for (int i = 0; i < count; ++i) {
      if (utility) {
        // Fills downwards first, then to the right: the switch with index 5 is the second in the
        // second stack, 60 px right of the first stack and 24 px below the top.
        const float sx = kr + 4 + static_cast<float>(i / 4) * kUtilityColumn, sy = ky + static_cast<float>(i % 4) * 24;
        Place(switches[i], {sx, sy, sx + 56, sy + 20});
        continue;
      }
      const bool slotted = s == kMidi && std::ssize(kMidiSwitchSlots) == count && !knobs.empty();
      const int columns = std::ssize(knobs) == count && !knobs.empty() ? count : std::max(1, count);
      const float column = slotted ? kw : (kr - kx) / static_cast<float>(columns);
      const float cx = slotted ? kx + (0.5f + kMidiSwitchSlots[i]) * kw : kx + (i + 0.5f) * column;
      // A switch takes 90% of its column but no more than 100 px: 54 px in a column of 60 px. Its
      // 20 px of height fit in the 25 px that the knobs leave free at the bottom.
      const float halfWidth = std::min(50.0f, 0.45f * column);
      Place(switches[i], {cx - halfWidth, y + h - 23, cx + halfWidth, y + h - 3});
    }
    x += w + kSectionGap;
  }
}

}  // namespace editor
