/*
 * Builds, lays out and switches the envelope and LFO groups of the voice page. Build creates the
 * controls of all units at once, Layout gives the units the same rectangles, and Sync shows only
 * the unit whose tab is chosen, so a tab click moves nothing. The chosen index lives in
 * VoiceTabsFor, and both sections and their ShapeButtons read it from there. ShapeButtons adds the
 * shape libraries and the file buttons, which act on the chosen unit. Build has to run before
 * Layout and Sync, which use the handles it fills.
 */
#include "editor/voice/mod_sections.h"

#include <algorithm>
#include <span>
#include <string>

#include "editor/editor_context.h"
#include "editor/links/page_links.h"
#include "editor/pages/display_registry.h"
#include "editor/pages/page_frame.h"
#include "editor/shell/mod_source_style.h"
#include "editor/voice/heading.h"
#include "editor/voice/voice_controls.h"
#include "editor/widgets/frames.h"
#include "editor/widgets/knob.h"
#include "editor/widgets/switches.h"
#include "editor/widgets/tab_strip.h"
#include "model/params/param_families.h"
#include "model/routes/mod_sources.h"
#include "ui/dialogs/choosers.h"
#include "ui/dialogs/message.h"

namespace editor {
namespace {

/// The option column at the right of an envelope's or an LFO's knob rows.
constexpr float kOptionWidth = 86, kOptionMargin = 4;
/// An envelope's two knob rows fill their 156 px; an LFO's keep 2 px between them.
constexpr float kEnvKnobRowHeight = 78, kLfoKnobRowHeight = 76;
/// Envelopes from this one on show their "Mix" knob, and choose whether each voice has its own.
constexpr size_t kEnvelopesWithMix = 3;
// Indexed by envelope minus kEnvelopesWithMix, so index 3, the fourth envelope, takes the first
// entry.
constexpr ParamId kEnvVoicing[] = {kEnv4Voicing, kEnv5Voicing, kEnv6Voicing};
/// The three shape buttons are each this wide; the LFOs' stand closer together than the envelopes'.
constexpr float kShapeButtonWidth = 42, kLfoShapeButtonGap = 2;
/// The LFOs' buttons, and every "Shapes", have the smaller label; the envelopes' "Save" and "Load" the larger.
constexpr float kSmallShapeButtonText = 9, kEnvelopeFileButtonText = 10;
/// The VOICE page's envelope and LFO buttons light in mint while they are held.
constexpr ui::Color kHeldButton = ui::Rgb(130, 255, 200);

constexpr ShapeButtons::Family kEnvelopeFiles = {
    "Envelope",
    "kvenv",
    "Unable to save the envelope preset.\n\nCheck that the folder is writable and there is free disk space.",
    DisplayKind::EnvelopeLibrary,
    kEnvelopeFileButtonText,
    kHeldButton};
constexpr ShapeButtons::Family kLfoFiles = {
    "LFO",
    "kvlfo",
    "Unable to save.\n\nCheck that the folder is writable and there is free disk space.",
    DisplayKind::LfoLibrary,
    kSmallShapeButtonText,
    kHeldButton,
    kLfoShapeButtonGap};

const ShapeFiles& FilesOf(EditorContext& context, const ShapeButtons::Family& family) {
  const PageLinks& links = context.Links();
  return family.library == DisplayKind::LfoLibrary ? links.lfoShapeFiles : links.envelopeShapeFiles;
}

template <size_t N>
std::vector<std::string> NumberedNames(const char* stem) {
  std::vector<std::string> names;
  for (size_t i = 0; i < N; ++i) names.push_back(stem + std::to_string(i + 1));
  return names;
}

template <size_t N>
std::vector<ui::Color> SourceColours(const std::array<ModSourceId, N>& sources) {
  std::vector<ui::Color> colours;
  for (ModSourceId source : sources) colours.push_back(mod_style::ModSourceColor(source));
  return colours;
}

// Keeps the order of the sources, as SourceColours does, so entry i of both belongs to tab i.
template <size_t N>
std::vector<uint8_t> SourceIds(const std::array<ModSourceId, N>& sources) {
  std::vector<uint8_t> ids;
  for (ModSourceId source : sources) ids.push_back(static_cast<uint8_t>(source));
  return ids;
}

/// A row of knob cells from `top`, `rowHeight` high; each knob box is centred in its cell.
void PlaceKnobRow(const std::vector<ui::Control*>& row, float left, float right, float top, int cells,
                  float rowHeight) {
  // The width comes from `cells`, not from the number of knobs: a row of four in five cells over
  // 300 px leaves the last 60 px empty.
  const float w = (right - left) / static_cast<float>(cells);
  for (size_t i = 0; i < row.size(); ++i) {
    const float x = left + static_cast<float>(i) * w;
    PlaceParamControl(row[i], CellBox({x, top, x + w, top + rowHeight}, 72, 76));
  }
}

}  // namespace

// Keeps a pointer to `selected` and hands `this` to the button callbacks, so the selected index
// must outlive this object, and the object must stay at its address while the buttons live. It is
// to run once, as libraries_ is appended to and not cleared.
void ShapeButtons::Build(EditorContext& context, ui::Control& page, const Family& family, int units,
                         const int& selected) {
  context_ = &context;
  family_ = family;
  selected_ = &selected;
  // Null displays are kept in the list, so a library's index remains its unit number.
  for (int unit = 0; unit < units; ++unit) libraries_.push_back(AddDisplay(context, page, family.library, unit));
  if (std::any_of(libraries_.begin(), libraries_.end(), [](const ui::Control* c) { return c != nullptr; }))
    shapes_ = &page.Add<ActionButton>(
        context, ui::Rect{}, "Shapes",
        [this] {
          // The library hides itself once a tile is loaded, so it is its own visibility that the button toggles.
          const ui::Control* library = libraries_[static_cast<size_t>(Unit())];
          // If the library has closed itself, libraryOpen_ may still be true here. The hidden
          // library turns this press into an opening one, and clearing shownLibrary_ stops Sync
          // from taking the hidden library for a fresh close and setting the flag back to false.
          libraryOpen_ = !(library && !library->IsHidden());
          shownLibrary_ = nullptr;  // the press decides, whatever closed the library before
          Sync(true);
        },
        ActionButtonStyle{.pressed = family.pressed, .textSize = kSmallShapeButtonText});
  const ShapeFiles& files = FilesOf(context, family);
  // Save and Load exist only together and only with all three callbacks, so Choice calls folder()
  // without a check of its own.
  if (files.save && files.load && files.folder) {
    const ActionButtonStyle style{.pressed = family.pressed, .textSize = family.fileTextSize};
    save_ = &page.Add<ActionButton>(
        context, ui::Rect{}, "Save", [this] { Save(); }, style);
    load_ = &page.Add<ActionButton>(
        context, ui::Rect{}, "Load", [this] { Load(); }, style);
  }
}

void ShapeButtons::Layout(const ui::Rect& buttons, const ui::Rect& editor) {
  float right = buttons.right;
  // Goes from right to left, and an absent button leaves no hole. With a right edge of 400 and the
  // LFOs' gap of 2, Load spans 358 to 400, Save 314 to 356 and Shapes 270 to 312.
  for (ActionButton* button : {load_, save_, shapes_}) {
    if (!button) continue;
    Place(button, {right - kShapeButtonWidth, buttons.top, right, buttons.bottom});
    right -= kShapeButtonWidth + family_.gap;
  }
  for (ui::Control* library : libraries_) Place(library, editor);
}

// `libraryOpen_` is one flag for all units, so an open library follows the tab: with that of ENV 1
// open, choosing ENV 2 hides it and shows that of ENV 2. Passing false hides the buttons and
// libraries but keeps the flag, so the next call with true opens the library again.
void ShapeButtons::Sync(bool shown) {
  // A library closes itself when a shape is loaded or its X is clicked.
  if (shownLibrary_ && shownLibrary_->IsHidden()) libraryOpen_ = false;
  const int unit = Unit();
  // A unit whose library display is null loses only the "Shapes" button; its files can still be
  // saved and loaded.
  const bool hasLibrary = unit < static_cast<int>(libraries_.size()) && libraries_[static_cast<size_t>(unit)];
  SetShown(shapes_, shown && hasLibrary);
  SetShown(save_, shown);
  SetShown(load_, shown);
  shownLibrary_ = nullptr;
  for (size_t k = 0; k < libraries_.size(); ++k) {
    const bool open = shown && libraryOpen_ && static_cast<int>(k) == unit;
    SetShown(libraries_[k], open);
    if (open) shownLibrary_ = libraries_[k];
  }
}

// Falls back to unit 0 when selected_ is null or the index is out of range: with six units, -1 and
// 6 both give 0.
int ShapeButtons::Unit() const {
  const int count = static_cast<int>(libraries_.size());
  return selected_ && *selected_ >= 0 && *selected_ < count ? *selected_ : 0;
}

ui::FileChoice ShapeButtons::Choice(const char* verb) const {
  return {.title = std::string(verb) + " " + family_.noun + " Shape",
          .folder = FilesOf(*context_, family_).folder(),
          .extensions = {family_.extension}};
}

void ShapeButtons::Save() {
  const ShapeFiles& files = FilesOf(*context_, family_);
  if (!files.save) return;
  // The unit and a copy of the callback are captured at the press, so a tab chosen before the
  // dialog answers does not send the file to another unit. `this` is captured too and must still
  // exist when the answer comes.
  ui::ChooseFileToSave(*save_, Choice("Save"), [this, unit = Unit(), save = files.save](const std::string& path) {
    if (!save(unit, path)) ui::ShowMessage(*save_, "Ostralune", family_.saveFailure);
  });
}

void ShapeButtons::Load() {
  const ShapeFiles& files = FilesOf(*context_, family_);
  if (!files.load) return;
  // A file that cannot be used changes nothing, and says why.
  ui::ChooseFileToOpen(*load_, Choice("Load"), [this, unit = Unit(), load = files.load](const std::string& path) {
    if (const Outcome loaded = load(unit, path); !loaded)
      ui::ShowMessage(*load_, "Ostralune", loaded.GetError().message);
  });
}

void ShowModUnit(const ModUnitHandles& unit, bool shown) {
  SetShown(unit.editor, shown);
  SetShown(unit.trigger, shown);
  for (const auto* list : {&unit.row0, &unit.row1, &unit.options})
    for (ui::Control* control : *list) SetShown(control, shown);
}

void EnvelopeSection::Build(ui::Control& page) {
  EditorContext& c = Context();
  const PageColours colours = PageColoursFor(c.GetPalette());
  panel_ = &page.Add<Panel>(c, ui::Rect{}, colours.voiceFill, colours.voiceFrame, kGroupRadius);
  StyleGroupPanel(panel_, colours.env1);
  // The callback ignores the index it is given, since Sync reads VoiceTabsFor again; the new index
  // must be stored there before the callback runs.
  tabs_ = &page.Add<TabStrip>(
      c, ui::Rect{}, NumberedNames<kEnvelopeCount>("ENV "), VoiceTabsFor(c).env, [this](int) { Sync(); },
      SourceColours(kEnvelopeSources), SourceIds(kEnvelopeSources));
  const ui::Color headingColours[] = {colours.env1, ui::Rgb(220, 160, 60), ui::Rgb(160, 60, 220)};
  for (size_t e = 0; e < headings_.size(); ++e)
    headings_[e] = &page.Add<Heading>(c, "ENV " + std::to_string(e + 1), headingColours[e]);
  for (size_t e = 0; e < kEnvelopeCount; ++e) {
    ModUnitHandles& h = env_[e];
    h.editor = AddDisplay(c, page, DisplayKind::EnvelopeEditor, static_cast<int>(e));
    h.row0 = {AddParamKnob(c, page, kEnvIds.delay[e], "Delay"), AddParamKnob(c, page, kEnvIds.attack[e], "Attack"),
              AddParamKnob(c, page, kEnvIds.hold[e], "Hold"), AddParamKnob(c, page, kEnvIds.decay[e], "Decay")};
    h.row1 = {
        AddParamKnob(c, page, kEnvIds.sustain[e], "Sustain"), AddParamKnob(c, page, kEnvIds.release[e], "Release"),
        AddParamKnob(c, page, kEnvIds.keyTrack[e], "KeyTrk"), AddParamKnob(c, page, kEnvIds.loopAmount[e], "LpAmt")};
    // Only the last three envelopes show how much of them reaches their targets.
    if (e >= kEnvelopesWithMix) h.row1.push_back(AddParamKnob(c, page, kEnvIds.mix[e], "Mix"));
    // The order is that of the slots from top to bottom. The null entry of the first three
    // envelopes holds the fifth slot, so the polarity stands in the sixth for all of them.
    h.options = {AddParamControl(c, page, kEnvIds.loop[e], "LOOP"), AddParamControl(c, page, kEnvIds.retrig[e]),
                 AddSyncDropdown(c, page, kEnvIds.sync[e], SyncList::EnvelopeDivisions),
                 AddParamControl(c, page, kEnvIds.mode[e]),
                 // A retired switch kept this slot in the first three.
                 e >= kEnvelopesWithMix ? AddParamControl(c, page, kEnvVoicing[e - kEnvelopesWithMix]) : nullptr,
                 AddParamControl(c, page, kEnvIds.polarity[e])};
    // The stage times follow the envelope's tempo division while it is synced.
    for (ui::Control* stage : {h.row0[0], h.row0[1], h.row0[2], h.row0[3], h.row1[1]})
      if (auto* knob = dynamic_cast<Knob*>(stage)) knob->SetSyncDivisionParam(kEnvIds.sync[e]);
  }
  buttons_.Build(c, page, kEnvelopeFiles, kEnvelopeCount, VoiceTabsFor(c).env);
}

void EnvelopeSection::Layout(const ui::Rect& area) {
  Place(panel_, area);
  Place(tabs_, {area.left, area.top, area.right, area.top + 26});
  const ui::Rect e{area.left, area.top + 26, area.right, area.bottom};
  const float optionLeft = e.right - kOptionWidth - kOptionMargin;
  // Six slots with five gaps of 2 px fill the 156 px of the two knob rows: 146 / 6 is about 24.3
  // px each, and the last ends 4 px above the bottom, level with the second row.
  const float slot = (156.0f - 10) / 6;
  // The editor is at most 165 px high and ends at least 3 px above the knobs, which begin 160 px
  // from the bottom. With less than 344 px below the tabs it shrinks.
  const ui::Rect editorArea{e.left + 4, e.top + 16, e.right - 4, std::min(e.top + 181, e.bottom - 163)};
  buttons_.Layout({e.left, area.top + 26, e.right - 4, area.top + 40}, editorArea);
  for (ui::Control* heading : headings_) Place(heading, {area.left + 6, area.top + 27, area.right - 78, area.top + 40});
  for (const ModUnitHandles& h : env_) {
    Place(h.editor, editorArea);
    PlaceKnobRow(h.row0, e.left + 4, optionLeft - 6, e.bottom - 160, 4, kEnvKnobRowHeight);
    // Five cells for every envelope, though the first three have four knobs here, so that Sustain
    // to LpAmt keep their places when the tab changes.
    PlaceKnobRow(h.row1, e.left + 4, optionLeft - 6, e.bottom - 82, 5, kEnvKnobRowHeight);
    for (size_t k = 0; k < h.options.size(); ++k) {
      const float top = e.bottom - 160 + static_cast<float>(k) * (slot + 2);
      Place(h.options[k], {optionLeft, top, e.right - kOptionMargin, top + slot});
    }
  }
}

void EnvelopeSection::Sync() {
  const int shown = VoiceTabsFor(Context()).env;
  for (size_t e = 0; e < kEnvelopeCount; ++e) ShowModUnit(env_[e], static_cast<int>(e) == shown);
  for (size_t e = 0; e < headings_.size(); ++e) SetShown(headings_[e], static_cast<int>(e) == shown);
  buttons_.Sync(true);
}

// Sync decides what shows from the chosen tab and the state of the library and reads no parameter,
// so a changed parameter calls for nothing here.
void EnvelopeSection::ParamChanged(ParamId /*id*/) {}

void LfoSection::Build(ui::Control& page) {
  EditorContext& c = Context();
  const PageColours colours = PageColoursFor(c.GetPalette());
  panel_ = &page.Add<Panel>(c, ui::Rect{}, colours.voiceFill, colours.voiceFrame, kGroupRadius);
  StyleGroupPanel(panel_, colours.lfo1);
  tabs_ = &page.Add<TabStrip>(
      c, ui::Rect{}, NumberedNames<kLfoCount>("LFO "), VoiceTabsFor(c).lfo, [this](int) { Sync(); },
      SourceColours(kLfoSources), SourceIds(kLfoSources));
  for (size_t l = 0; l < kLfoCount; ++l) {
    ModUnitHandles& h = lfo_[l];
    h.editor = AddDisplay(c, page, DisplayKind::LfoDisplay, static_cast<int>(l));
    h.trigger = AddDisplay(c, page, DisplayKind::LfoTrigger, static_cast<int>(l));
    h.row0 = {AddParamKnob(c, page, kLfoIds.rate[l], "Rate"), AddParamKnob(c, page, kLfoIds.depth[l], "Depth"),
              AddParamKnob(c, page, kLfoIds.delay[l], "Dly"), AddParamKnob(c, page, kLfoIds.width[l], "Width")};
    h.row1 = {AddParamKnob(c, page, kLfoIds.phase[l], "Phase"), AddParamKnob(c, page, kLfoIds.smooth[l], "Smooth"),
              AddParamKnob(c, page, kLfoIds.fadeIn[l], "Fade"), AddParamKnob(c, page, kLfoIds.stereo[l], "Stereo")};
    h.options = {AddParamControl(c, page, kLfoIds.shape[l]),
                 AddSyncDropdown(c, page, kLfoIds.sync[l], SyncList::LfoRates)};
  }
  buttons_.Build(c, page, kLfoFiles, kLfoCount, VoiceTabsFor(c).lfo);
}

void LfoSection::Layout(const ui::Rect& area) {
  Place(panel_, area);
  Place(tabs_, {area.left + 2, area.top + 2, area.right - 2, area.top + 24});
  // The lower 170 px hold the knobs: rows of 76 px at 14 and 92 leave 2 px between them and 2
  // below.
  const ui::Rect f{area.left, area.bottom - 170, area.right, area.bottom};
  const float optionLeft = f.right - kOptionWidth - kOptionMargin;
  // The display begins below its "Shapes", "Save" and "Load" row, which are controls of their own and take their own
  // clicks, rather than under them in its header.
  const ui::Rect editorArea{area.left + 4, area.top + 45, area.right - 4, area.bottom - 173};
  buttons_.Layout({area.left, area.top + 31, area.right - 6, area.top + 45}, editorArea);
  for (const ModUnitHandles& h : lfo_) {
    Place(h.editor, editorArea);
    PlaceKnobRow(h.row0, f.left + 4, optionLeft - 6, f.top + 14, 4, kLfoKnobRowHeight);
    PlaceKnobRow(h.row1, f.left + 4, optionLeft - 6, f.top + 92, 4, kLfoKnobRowHeight);
    // The two options split the first knob row's height: 37 px, a gap of 2 and 37 again make its
    // 76.
    Place(h.options[0], {optionLeft, f.top + 14, f.right - 4, f.top + 51});
    Place(h.options[1], {optionLeft, f.top + 53, f.right - 4, f.top + 90});
    Place(h.trigger, {optionLeft, f.top + 99.5f, f.right - 4, f.top + 121.5f});
  }
}

void LfoSection::Sync() {
  const int shown = VoiceTabsFor(Context()).lfo;
  for (size_t l = 0; l < kLfoCount; ++l) ShowModUnit(lfo_[l], static_cast<int>(l) == shown);
  buttons_.Sync(true);
}

}  // namespace editor
