/*
 * Builds the sample section of the sampler page and places it for EDIT or PERFORM. Build makes the
 * controls of both modes once, with empty rectangles; Layout then stores the area, and Sync takes
 * each mode's rectangles from SamplerFrame::For, where an empty one hides its control. The mode
 * lives in the SamplerTabs that SamplerTabsFor gives, so a slicing or a landed load writes it
 * there and has the page laid out again. Build has to run before Layout, since Sync counts on the
 * controls it made.
 */
#include "editor/sampler/sampler_section.h"

#include <algorithm>
#include <cmath>

#include "editor/editor_context.h"
#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/pages/control_tags.h"
#include "editor/pages/display_registry.h"
#include "editor/pages/page_frame.h"
#include "editor/sampler/sample_play_control.h"
#include "editor/sampler/sample_toolbar.h"
#include "editor/sampler/sample_view.h"
#include "editor/shell/pages.h"
#include "editor/theme/palette.h"
#include "editor/voice/voice_controls.h"
#include "editor/widgets/dropdown.h"
#include "editor/widgets/frames.h"
#include "editor/widgets/knob.h"
#include "editor/widgets/multi_check.h"
#include "editor/widgets/switches.h"
#include "editor/widgets/tab_strip.h"
#include "editor/zones/pad_grid.h"
#include "editor/zones/sampler_mini_panels.h"
#include "editor/zones/sampler_preset_save.h"
#include "model/params/param_families.h"
#include "model/params/param_info.h"
#include "model/sampler/sampler_content.h"
#include "plugin/instruments/instrument_files.h"
#include "plugin/sampler_edit/sampler_editing.h"
#include "plugin/session/sampler_store.h"
#include "ui/dialogs/choosers.h"

namespace editor {
namespace {

struct KnobSpec {
  ParamId id;
  const char* label;
};
// Sync pairs these with SamplerFrame's rectangles by position, so the order here is the order on
// screen, from left to right.
constexpr KnobSpec kRangeKnobs[SamplerFrame::kRangeKnobs] = {
    {kSampStart, "Start"}, {kSampEnd, "End"}, {kLoopStart, "LpSt"}, {kLoopEnd, "LpEn"}, {kSampLoopXfade, "XFade"}};
constexpr KnobSpec kMasterKnobs[SamplerFrame::kMasterKnobs] = {{kSampRoot, "Root"},   {kSampPitch, "Pitch"},
                                                               {kSampLevel, "Level"}, {kSampFine, "Fine"},
                                                               {kSampPan, "Pan"},     {kSampMakeup, "Makeup"}};
// GreyRootUnlessOneZone greys masterKnobs_[0] by its position, so the root has to stay first in
// the table.
static_assert(kMasterKnobs[0].id == kSampRoot);
const ui::Color kHeading = ui::Rgb(90, 100, 130);
const ui::Color kZoneFrame = ui::Rgb(84, 90, 116), kZoneHeading = ui::Rgb(200, 210, 230);

// Makes one text for each whole value from min to max, both included, and falls back on the number
// where the parameter has no name for it. The entry at position n therefore stands for the value
// min + n.
std::vector<std::string> ValueTexts(ParamId id) {
  const ParamInfo& info = GetParamInfo(id);
  std::vector<std::string> items;
  for (int value = static_cast<int>(info.min); value <= static_cast<int>(info.max); ++value) {
    const std::string_view text = info.ValueText(value);
    items.emplace_back(text.empty() ? std::to_string(value) : std::string(text));
  }
  return items;
}

const std::vector<std::string> kLoadExtensions{"wav", "aif", "aiff",     "aifc", "flac", "mp3",
                                               "sfz", "sf2", "dspreset", "exs",  "kvp"};

ui::Rect KnobCell(float left, float width, float top) {
  return CentreRectInside({left, top, left + width, top + 76}, 72, 88);
}

/// The envelope files and shapes, as on the VOICE page.
constexpr ShapeButtons::Family kEnvelopeFiles = {
    "Envelope", "kvenv",
    "Unable to save the envelope preset.\n\nCheck that the folder is writable and there is free disk space.",
    DisplayKind::EnvelopeLibrary};

/// The title of the sampler's envelope panel: which envelope the sampler follows.
class EnvelopeTitle final : public Widget {
 public:
  EnvelopeTitle(EditorContext& context, const SampleSection& section) : Widget(context, {}), section_(section) {}

  /// Marks the title when what it says has changed.
  void Follow() {
    // Sync calls this on every layout, so the comparison with the last text spares a redraw when
    // the envelope is still the same.
    if (std::string text = Text(); text != shown_) {
      shown_ = std::move(text);
      SetDirty();
    }
  }

  void Draw(ui::Canvas& canvas) const override {
    canvas.Text(Text(), Bounds(),
                {.size = 10, .color = Skin(SkinRole::Text, Pal(Col::Text0)), .align = ui::Align::Left});
  }

 private:
  // Source 0 gets the SFZ wording although ShownEnvelope gives 0 for it as well as for ENV 1.
  // Without parameters the title is plain "ENV 1".
  std::string Text() const {
    const bool sfz = Context().Links().params && Context().Links().params->Index(kSamplerEnvSource) == 0;
    return sfz ? "ENV 1  ·  SFZ zones use their own envelope" : "ENV " + std::to_string(section_.ShownEnvelope() + 1);
  }

  const SampleSection& section_;
  std::string shown_;
};

}  // namespace

// Splits the height into equal slots with a gap between them and centres the item in slot k. The
// item shrinks to the slot when the column is too short for its full size. With a gap of 4, five
// slots in 216 px are 40 px each, and slot 1 starts 44 px down.
ui::Rect SamplerFrame::SideCell(float left, float top, float height, int slots, int k) {
  const float slot = (height - kGap * (slots - 1)) / slots, item = std::min(kSideItem, slot);
  const float y = top + k * (slot + kGap) + (slot - item) / 2;
  return {left, y, left + kSideColumn, y + item};
}

// Works out every rectangle from the page's area and the mode alone, reading no control. A part
// that the mode does not use gets an empty rectangle, which Sync takes as the order to hide it.
SamplerFrame SamplerFrame::For(const ui::Rect& page, bool edit) {
  SamplerFrame f;
  f.edit = edit;
  const float x0 = page.left + kEdge, y0 = page.top + kEdge, xr = page.right - kEdge;
  const float yb = page.bottom - kEdge - kZoneBand;
  const float xm = x0 + 0.72f * (xr - x0), xq = xm + kEdge;
  f.xi = x0 + 8, f.wi = xm - x0 - 16;
  const float xi = f.xi, wi = f.wi;
  const float c = yb - (y0 + 16) - 8;
  const float playRow = edit ? 28 : 0;
  // The sample's block takes what is left of the height c once the rows under it have theirs, but
  // at least 100 px. With c at 600, EDIT gives it 327 px and PERFORM the least, 100, as 600 - 510
  // is just 90.
  const float a = std::max(100.0f, edit ? c - 273 : c - 510);
  // Used in PERFORM alone, where it sets the height of the sections. With c at 560 and a at 100 it
  // is 340, which gives each of three sections (340 - 28) / 3 = 104 px, unless kSectionHeight is
  // less.
  const float budget = std::min(367.0f, std::max(306.0f, c - a - 120));
  f.panel = {x0, y0, xm, yb};
  f.tabs = {x0 + 78, y0 - 6, x0 + 210, y0 + 12};
  f.files = {x0 + 220, y0 - 6, x0 + 344, y0 + 12};
  // What the sampler plays is named beside its files rather than over the view's top, where it would cover the
  // markers and the start of the sample.
  f.name = {x0 + 354, y0 - 6, std::min(x0 + 654, xm - 8), y0 + 12};

  // The sample: the view between its side columns, the toolbar under it in EDIT.
  const float ys = y0 + 20;
  // EDIT keeps 26 px for the toolbar, 5 px above it and 4 px below. With a at 327 the view is 292
  // px high and the toolbar runs from 297 to 323 px under the view's top.
  const float shown = edit ? a - 4 - 26 - 5 : a - 4;
  f.toolbar = edit ? ui::Rect{xi, ys + shown + 5, xi + wi, ys + shown + 31} : ui::Rect{};
  f.view = {xi + 106, ys, xi + wi - 106, ys + shown};
  for (int k = 0; k < kLeftSlots; ++k) f.left[k] = SideCell(xi, ys, shown, kLeftSlots, k);
  for (int k = 0; k < kRightSlots; ++k) f.right[k] = SideCell(xi + wi - kSideColumn, ys, shown, kRightSlots, k);

  // RANGE / LOOP and MASTER.
  const float yh = y0 + 16 + a + 6, hh = 98 + playRow, wh = (wi - 8) / 2, yk = yh + 18;
  f.rangeBox = {xi, yh, xi + wh, yh + hh};
  f.masterBox = {xi + wh + 8, yh, xi + wi, yh + hh};
  // Six equal cells: the five knobs take the first ones, and the last holds the Chops control in
  // EDIT or the play mode list in PERFORM.
  const float q = (wh - 8) / 6;
  for (int i = 0; i < kRangeKnobs; ++i) f.rangeKnobs[i] = KnobCell(xi + 4 + i * q, q, yk);
  const float c5 = xi + 4 + 5 * q + 3, c5r = xi + 4 + 6 * q - 3;
  f.chops = edit ? ui::Rect{c5, yk + 12, c5r, yk + 50} : ui::Rect{};
  f.playMode = edit ? ui::Rect{} : ui::Rect{c5, yk + 26, c5r, yk + 50};
  f.modeRow = edit ? ui::Rect{xi + 8, yk + 78, xi + wh - 8, yk + 102} : ui::Rect{};
  // Seven cells here, for six knobs and a last column. In EDIT that column holds the Main control
  // with the SFZ switch below it; in PERFORM the switch moves up into the free place.
  const float q2 = (wi - wh - 16) / 7, xm2 = xi + wh + 12;
  for (int i = 0; i < kMasterKnobs; ++i) f.masterKnobs[i] = KnobCell(xm2 + i * q2, q2, yk);
  const float c6 = xm2 + 6 * q2 + 3, c6r = f.masterBox.right - 7;
  f.main = edit ? ui::Rect{c6, yk + 12, c6r, yk + 50} : ui::Rect{};
  f.sfz = edit ? ui::Rect{c6, yk + 78, c6r, yk + 102} : ui::Rect{c6, yk + 26, c6r, yk + 50};

  f.sectionTop = yh + hh + 22;
  f.sectionHeight = edit ? kSectionHeight : std::min(kSectionHeight, (budget - 28) / 3);

  // The right column.
  const float he = 0.46f * (yb - y0);
  f.envPanel = {xq, y0, xr, y0 + he};
  f.envControls = {xq + 6, y0 + 10, xr - 6, y0 + he - 4};
  // The 136 px left under the curve are two rows of knobs, 66 px each, and a gap of 4. Sync places
  // those rows from bottom - 132, so the two numbers have to change together.
  f.envEditor = {f.envControls.left + 2, f.envControls.top + 24, f.envControls.right - 2, f.envControls.bottom - 136};
  const float ya = y0 + he + 6, ho = 0.38f * (yb - ya) + 40;
  const float yw = edit ? ya : ya + ho + 6;
  // The browser starts at yw, which is the top of the block in EDIT and lies below the orchestra
  // in PERFORM. With yb - ya at 400, ho is 192: the pads end 152 px down, the cards run from 156
  // to 192, and the browser's block starts at 198.
  f.browser = {xq + 4, yw + 18, xr - 4, yb - 8};
  f.diskStream = {xq + 132, yw + 18, xq + 192, yw + 44};
  // The INSTRUMENTS list at the left, the seating chart beside it: the chart is shown nowhere else, so it shares the
  // orchestra's block with the pads rather than staying hidden.
  const float xs = xq + 0.42f * (xr - xq);
  f.pads = edit ? ui::Rect{} : ui::Rect{xq, ya - 5, xs - 3, ya + ho - 40};
  f.seating = edit ? ui::Rect{} : ui::Rect{xs + 3, ya + 2, xr, ya + ho - 40};
  f.cardsTop = ya + ho - 36, f.cardsBottom = ya + ho;
  f.rightLeft = xq, f.rightRight = xr;

  // The band of zones, and its strip of buttons.
  f.zoneBand = {page.left - 3, yb + 6, page.right + 1, page.bottom - 8};
  f.inspector = {page.left + 66, yb + 19, page.right - 1, yb + 49};
  f.zoneMatrix = {page.left + 66, yb + 51, page.right - 1, page.bottom - 10};
  const float stripTop = yb + 51, stripRoom = page.bottom - 10 - stripTop;
  // Shares the strip's height among the buttons with 5 px between them, each from 16 to 26 px
  // high. Four buttons in 100 px get (100 - 15) / 4 = 21.25 px. Below the 16 px limit they keep
  // their height and run past the strip's end.
  const float hs = std::min(26.0f, std::max(16.0f, (stripRoom - 5 * (kBandButtons - 1)) / kBandButtons));
  for (int i = 0; i < kBandButtons; ++i) {
    const float top = stripTop + i * (hs + 5);
    f.bandButtons[i] = {page.left, top, page.left + 62, top + hs};
  }
  return f;
}

// The button is made in the page; buttons_ just remembers a pointer to it, for Button to search.
ActionButton* SampleSection::AddButton(ui::Control& page, std::string label, std::function<void()> action) {
  buttons_.push_back(&page.Add<ActionButton>(Context(), ui::Rect{}, std::move(label), std::move(action)));
  return buttons_.back();
}

// Compares with the label as it stands now. The pads button changes its own between "Show Pads"
// and "Show Keys" in Sync, so it is found under one of them at a time. Gives null when no label
// matches.
ActionButton* SampleSection::Button(const std::string& label) const {
  for (ActionButton* button : buttons_)
    if (button->Label() == label) return button;
  return nullptr;
}

int SampleSection::ShownEnvelope() const {
  // "SFZ" shows the first envelope, whose values the instrument's own envelope starts from.
  const int source = Links().params ? Links().params->Index(kSamplerEnvSource) : 0;
  // Source 1 is ENV 1, so ENV 3 gives index 2. "SFZ" is 0 and would give -1, which the clamp
  // raises to the first envelope. The result can index envEditors_ and envControls_ directly, as
  // long as there is an envelope at all.
  return std::clamp(source - 1, 0, static_cast<int>(envEditors_.size()) - 1);
}

ui::Control* SampleSection::EnvelopeEditor() const { return envEditors_[ShownEnvelope()]; }

// The order of the Add calls is also the order of stacking, so frames come before what they frame
// and pop-ups come last. The rectangles stay empty until Sync places the controls.
void SampleSection::Build(ui::Control& page) {
  page_ = &page;
  panel_ = &page.Add<Panel>(Context(), ui::Rect{}, ui::Rgba(0, 0, 0, 0), kHeading, 9);
  StyleGroupPanel(panel_, kHeading, "SAMPLER");
  // The frame spans the controls that lie on it, so it must not take their clicks.
  panel_->SetIgnoresMouse(true);
  // The band of zones, framed under its heading; behind its buttons, the inspector and the matrix.
  zonePanel_ = &page.Add<Panel>(Context(), ui::Rect{}, Context().GetPalette()[Col::Panel0], kZoneFrame, 9);
  zonePanel_->SetTitle("ZONE MATRIX", kZoneHeading);
  zonePanel_->SetIgnoresMouse(true);
  // EDIT and PERFORM are the editor's tab strip, in the look of the other pages' tabs: two equal halves of one
  // 132 px strip rather than tabs of their own widths.
  SamplerTabs& tabs = SamplerTabsFor(Context());
  // The strip's underline starts where the page's first layout puts it.
  if (tabs.mode == SamplerTabs::kUnset) {
    SamplerMode(Context());
    // Marks the choice as one that may be made again: the page may be built long before it is
    // seen, and ChooseFirstMode decides anew when it shows.
    tabs.provisional = true;
  }
  tabs_ =
      &page.Add<TabStrip>(Context(), ui::Rect{}, std::vector<std::string>{"EDIT", "PERFORM"}, tabs.mode, [this](int) {
        // The whole page follows the mode: its areas move.
        if (auto* tabPage = dynamic_cast<TabPage*>(page_))
          tabPage->LayoutSections(area_);
        else
          Layout(area_);
      });
  load_ = AddButton(page, "Load", [this] { ChooseAndLoad(); });
  save_ = AddButton(page, "Save", [this] { SaveAs(false); });

  // The cast gives null when no sample view was made. view_ is then null for good, and the methods
  // that need it return early or skip that step.
  view_ = dynamic_cast<SampleView*>(AddDisplay(Context(), page, DisplayKind::SampleView));
  if (view_)
    view_->Actions().onSliceStarted = [this] {
      // The pieces are seen in EDIT.
      if (std::exchange(SamplerTabsFor(Context()).mode, SamplerTabs::kEdit) != SamplerTabs::kEdit)
        if (auto* tabPage = dynamic_cast<TabPage*>(page_)) tabPage->LayoutSections(area_);
    };
  toolbar_ = &page.Add<SampleToolbar>(Context(), view_, Links().params);
  using Mode = SamplePlayControl::Mode;
  // Each control is stored at its mode's number, and Sync places play_[0], play_[1] and play_[2]
  // as the main, chops and mode row controls. Reordering the modes would swap their places.
  for (const Mode mode : {Mode::WholeSample, Mode::Pieces, Mode::PlayModes})
    play_[static_cast<int>(mode)] = &page.Add<SamplePlayControl>(Context(), mode, view_, Links().params);
  play_[0]->SetCaption("Sample/Main", 14);
  play_[1]->SetCaption("Sample/Chops", 14);
  // Stands in for the row of play modes in PERFORM, where that row has no room; the frame gives
  // just one of the two a rectangle.
  playModeList_ = &page.Add<Dropdown>(Context(), ui::Rect{}, kSampPlayMode, ValueTexts(kSampPlayMode), 9);
  sfz_ = &page.Add<PowerPill>(Context(), ui::Rect{}, kSampFollowSfzVel, "SFZ");

  auto& fx = page.Add<MultiCheck>(Context(), ui::Rect{},
                                  std::vector<CheckItem>{{kSampToArp, "Arpeggiator"},
                                                         {kSampToWah, "Auto Wah"},
                                                         {kSampToBitcrush, "Bitcrusher"},
                                                         {kSampToChorus, "Chorus"},
                                                         {kSampToComp, "Compressor"},
                                                         {kSampToDelay, "Delay"},
                                                         {kSampToDist, "Distortion"},
                                                         {kSampToEq, "EQ"},
                                                         {kSampToFilterFx, "Filter"},
                                                         {kSampToFlanger, "Flanger"},
                                                         {kSampToGate, "Gate"},
                                                         {kSampToGran, "Granular"},
                                                         {kSampToPhaser, "Phaser"},
                                                         {kSampToReverb, "Reverb"},
                                                         {kSampToRingMod, "Ring Mod"},
                                                         {kSampToTransient, "Transient Shaper"},
                                                         {kSampToTrem, "Tremolo / Auto-Pan"}});
  fx.SetCompact("FX");
  auto& filters = page.Add<MultiCheck>(
      Context(), ui::Rect{},
      std::vector<CheckItem>{{kSampToF1, "Filter 1"}, {kSampToF2, "Filter 2"}, {kSampToF3, "Filter 3"}});
  filters.SetCompact("Filter");
  // An oscillator is the sampler's granular or its unison target, not both: choosing one frees the other.
  auto& unison = page.Add<Dropdown>(Context(), ui::Rect{}, kSampUnisonOsc,
                                    std::vector<std::string>{"Off", "Unison 1", "Unison 2", "Unison 3"}, 9);
  auto& granular = page.Add<Dropdown>(Context(), ui::Rect{}, kSampGranularOsc,
                                      std::vector<std::string>{"Off", "Granular 1", "Granular 2", "Granular 3"}, 9);
  // Runs after a choice was made in either list. With the granular on 2, choosing Unison 2 sets
  // the granular to Off, while choosing Unison 1 leaves it. Off is 0 and shared by both without a
  // conflict, hence the test for more than 0.
  const auto exclusive = [this](ParamId chosen, ParamId other) {
    ParamEdits* params = Links().params;
    if (!params) return;
    const int target = params->Index(chosen);
    if (target > 0 && target == params->Index(other)) params->SetPlain(other, 0);
  };
  unison.SetCaption("Uni");
  granular.SetCaption("Gran");
  unison.onSelect = [exclusive] { exclusive(kSampUnisonOsc, kSampGranularOsc); };
  granular.onSelect = [exclusive] { exclusive(kSampGranularOsc, kSampUnisonOsc); };
  // Looks the portal up at the click rather than now, since it is made at the very end of Build.
  tweak_ = AddButton(page, "TWEAK", [this] {
    if (auto* portal = dynamic_cast<TweakPortal*>(tweakPortal_)) portal->Toggle();
  });
  // The position in the column is the slot in the frame, from the top down. Sync uses it to index
  // f.left, so this list may hold no more than kLeftSlots entries; rightColumn_ is bound to
  // kRightSlots in the same way.
  leftColumn_ = {&fx, &filters, &unison, &granular, tweak_};

  auto& env = page.Add<Dropdown>(Context(), ui::Rect{}, kSamplerEnvSource,
                                 std::vector<std::string>{"SFZ", "ENV 1", "ENV 2", "ENV 3", "ENV 4", "ENV 5", "ENV 6"});
  env.SetCaption("Env");
  rightColumn_ = {&page.Add<PowerPill>(Context(), ui::Rect{}, kSamplerOn, "ON", "OFF"),
                  &page.Add<PowerPill>(Context(), ui::Rect{}, kSampKeyExt, "KEYEXT", "STRICT"), &env};
  clear_ = AddButton(page, "CLEAR", [this] { Clear(); });
  rightColumn_.push_back(clear_);

  rangeBox_ = &page.Add<Panel>(Context(), ui::Rect{}, ui::Rgba(0, 0, 0, 0), kHeading, 9);
  StyleGroupPanel(rangeBox_, kHeading, "RANGE / LOOP");
  masterBox_ = &page.Add<Panel>(Context(), ui::Rect{}, ui::Rgba(0, 0, 0, 0), kHeading, 9);
  StyleGroupPanel(masterBox_, kHeading, "MASTER");
  for (Panel* box : {rangeBox_, masterBox_}) box->SetIgnoresMouse(true);
  for (const KnobSpec& spec : kRangeKnobs)
    rangeKnobs_.push_back(&page.Add<Knob>(Context(), ui::Rect{}, spec.id, spec.label));
  for (const KnobSpec& spec : kMasterKnobs)
    masterKnobs_.push_back(&page.Add<Knob>(Context(), ui::Rect{}, spec.id, spec.label));
  // Sets the first state, as later ones come from SamplerZonesChanged. It has to follow the loop
  // above, because it does nothing while masterKnobs_ is empty.
  GreyRootUnlessOneZone();

  slice_ = &page.Add<PowerPill>(Context(), ui::Rect{}, kSampSliceMode, "SLICE");
  saveSfz_ = AddButton(page, "Save SFZ", [this] { SaveAs(true); });
  clearKeys_ = AddButton(page, "Clear Kbd", [this] { ClearKeyboard(); });
  // Asks at each click which of the two is in sight, so the button stays right when something else
  // has switched the strip.
  showPads_ = AddButton(page, "Show Pads", [this] { ShowPadsOrKeys(page_->GetScene().Root(), !PadsShown()); });
  showPads_->SetTag(TagOf(ControlTag::ShowPadsButton));
  showPads_->SetTooltip(
      "Switch the bottom strip between the keyboard and 16 / 32 drum pads (right-click a pad for 16 / 32 pads and to "
      "change its note).");

  envPanel_ = &page.Add<Panel>(Context(), ui::Rect{}, ui::Rgba(0, 0, 0, 0), kHeading, 9);
  StyleGroupPanel(envPanel_, kHeading, "SAMPLER ENV");
  envPanel_->SetIgnoresMouse(true);
  envTitle_ = &page.Add<EnvelopeTitle>(Context(), *this);
  // Every envelope gets its own editor and controls, and Sync shows the set of one and hides the
  // rest. Changing the envelope is therefore a matter of placing, with nothing to build anew.
  for (int e = 0; e < std::ssize(envEditors_); ++e) {
    envEditors_[e] = AddDisplay(Context(), page, DisplayKind::EnvelopeEditor, e);
    // Twins of the VOICE page's controls of the same envelope.
    std::vector<ui::Control*>& controls = envControls_[e];
    const auto knob = [&](const EnvParamIds::Ids& ids, const char* label) {
      controls.push_back(AddParamKnob(Context(), page, ids[e], label));
    };
    // The order matters twice. Sync lays positions 0 to 7 out as knobs and those from 8 on as
    // switches, and the loop below picks the stage times by position: 0 to 3 and 5, passing over
    // 4, the sustain, which is a level and not a time.
    knob(kEnvIds.delay, "Delay"), knob(kEnvIds.attack, "Attack"), knob(kEnvIds.hold, "Hold");
    knob(kEnvIds.decay, "Decay"), knob(kEnvIds.sustain, "Sustain"), knob(kEnvIds.release, "Release");
    knob(kEnvIds.keyTrack, "KeyTrk"), knob(kEnvIds.loopAmount, "LpAmt");
    // The stage times follow the envelope's tempo division while it is synced.
    for (int k : {0, 1, 2, 3, 5}) dynamic_cast<Knob*>(controls[k])->SetSyncDivisionParam(kEnvIds.sync[e]);
    controls.push_back(AddParamControl(Context(), page, kEnvIds.loop[e], "LOOP"));
    controls.push_back(AddParamControl(Context(), page, kEnvIds.retrig[e]));
    controls.push_back(AddSyncDropdown(Context(), page, kEnvIds.sync[e], SyncList::EnvelopeDivisions));
    controls.push_back(AddParamControl(Context(), page, kEnvIds.mode[e]));
  }
  shownEnvelope_ = ShownEnvelope();
  envButtons_.Build(Context(), page, kEnvelopeFiles, static_cast<int>(envEditors_.size()), shownEnvelope_);

  inspector_ = AddDisplay(Context(), page, DisplayKind::ZoneInspector);
  zoneMatrix_ = AddDisplay(Context(), page, DisplayKind::ZoneMatrix);
  browser_ = AddDisplay(Context(), page, DisplayKind::InstrumentBrowser);
  // Over the browser's top row, right of its buttons: whether the sampler streams long samples from disk.
  diskStream_ =
      &page.Add<PowerPill>(Context(), ui::Rect{}, kSampDiskStream, "DISK", "RAM", Context().GetPalette()[Col::Accent1]);
  orchestra_ = AddDisplay(Context(), page, DisplayKind::OrchestraGrid);
  // Cards that could not be made are left out of the list, so the others share the full width in
  // Sync.
  for (int card = 0; card < 5; ++card)
    if (ui::Control* made = AddDisplay(Context(), page, DisplayKind::ArticulationCard, card)) cards_.push_back(made);
  seating_ = AddDisplay(Context(), page, DisplayKind::OrchestraSeating);
  name_ = AddDisplay(Context(), page, DisplayKind::SamplerMiniPanel, SamplerMiniPanels::kNameLabel);

  // Last, so that it opens over the page.
  tweakPortal_ = AddDisplay(Context(), page, DisplayKind::SamplerMiniPanel, SamplerMiniPanels::kTweakPortal);
  ShowName();
  // False hands the key on to whatever else listens for it, and true keeps it here. Keys with Ctrl
  // or Alt are passed on so that shortcuts go on working.
  chopKeys_ = Context().Keys().Set(KeyHook::LiveChop, [this](const ui::KeyEvent& event) {
    // Keys tap only while the sample view is in sight: on another page, or under an overlay such as the preset
    // browser, they do what they do there.
    if (!Links().sampler || !view_ || !view_->IsVisible() || Context().Hooks().IsCoveredByOverlay(*view_) ||
        event.mods.ctrl || event.mods.alt)
      return false;
    // Live chop learns keys by their key codes, which name letters in capitals.
    auto code = static_cast<int>(event.key);
    // Adding 'A' - 'a', which is -32, turns 'a' (97) into 'A' (65); other codes stay as they are.
    if (code >= 'a' && code <= 'z') code += 'A' - 'a';
    const bool taken = Links().sampler->Chop().HandleLiveChopKey(code);
    if (taken && view_) view_->SetDirty();
    return taken;
  });
}

// The area is kept because Sync also runs without a layout, as when the envelope source changes,
// and the mode changes lay out the same area again.
void SampleSection::Layout(const ui::Rect& area) {
  area_ = area;
  Sync();
}

void SampleSection::ChooseFirstMode() {
  SamplerTabs& tabs = SamplerTabsFor(Context());
  const bool shown = page_ && page_->IsVisible();
  // A settled mode stays, and so does a provisional one while the page is hidden. An unset mode is
  // decided at once, and a provisional one when the page is in sight.
  if (tabs.mode != SamplerTabs::kUnset && !(tabs.provisional && shown)) return;
  // When the page first shows, an instrument of several zones is to be played, a single sample to be cut and shaped.
  // Hidden, the page is laid out and drawn ahead as that choice stands now; the showing makes it again.
  tabs.mode = SamplerTabs::kUnset;
  // SamplerMode decides just an unset mode, so without the reset above it would return the old
  // choice.
  SamplerMode(Context());
  tabs.provisional = !shown;
}

// Places everything afresh from the area, the mode and the envelope source, and keeps no earlier
// position, so it can be called again at any time after Build.
void SampleSection::Sync() {
  ChooseFirstMode();
  const bool edit = SamplerTabsFor(Context()).mode != SamplerTabs::kPerform;
  if (!edit) StopPreviewOutOfReach();
  const SamplerFrame f = SamplerFrame::For(area_, edit);
  // The one rule for being in sight: an empty rectangle hides the control, another shows it. The
  // frame can thus switch a control off without a test for the mode here.
  const auto show = [](ui::Control* control, const ui::Rect& rect) {
    Place(control, rect);
    SetShown(control, !rect.IsEmpty());
  };
  show(panel_, f.panel);
  show(tabs_, f.tabs);
  const float half = f.files.Width() / 2;
  show(load_, {f.files.left, f.files.top, f.files.left + half - 2, f.files.bottom});
  show(save_, {f.files.left + half + 2, f.files.top, f.files.right, f.files.bottom});
  show(view_, f.view);
  show(toolbar_, f.toolbar);
  show(play_[0], f.main);
  show(play_[1], f.chops);
  show(play_[2], f.modeRow);
  show(playModeList_, f.playMode);
  show(sfz_, f.sfz);
  for (int k = 0; k < std::ssize(leftColumn_); ++k) show(leftColumn_[k], f.left[k]);
  for (int k = 0; k < std::ssize(rightColumn_); ++k) show(rightColumn_[k], f.right[k]);
  show(rangeBox_, f.rangeBox);
  show(masterBox_, f.masterBox);
  // These knobs are in sight in both modes, so they are placed without being shown or hidden.
  for (int i = 0; i < std::ssize(rangeKnobs_); ++i) PlaceKnob(rangeKnobs_[i], f.rangeKnobs[i]);
  for (int i = 0; i < std::ssize(masterKnobs_); ++i) PlaceKnob(masterKnobs_[i], f.masterKnobs[i]);
  show(slice_, f.bandButtons[0]);
  show(saveSfz_, f.bandButtons[1]);
  show(clearKeys_, f.bandButtons[2]);
  show(showPads_, f.bandButtons[3]);
  // The label names what a click will do, not what is in sight now.
  showPads_->SetLabel(PadsShown() ? "Show Keys" : "Show Pads");
  if (auto* portal = dynamic_cast<TweakPortal*>(tweakPortal_)) portal->SetArea(area_);
  show(zonePanel_, f.zoneBand);
  show(inspector_, f.inspector);
  show(zoneMatrix_, f.zoneMatrix);

  // The right column: the sampler's envelope, then the browser; in PERFORM the orchestra between them.
  show(envPanel_, f.envPanel);
  const int shownEnvelope = ShownEnvelope();
  show(envTitle_, {f.envControls.left + 4, f.envControls.top + 2, f.envControls.right - 140, f.envControls.top + 20});
  shownEnvelope_ = shownEnvelope;
  envButtons_.Layout({f.envControls.left, f.envControls.top + 4, f.envControls.right - 4, f.envControls.top + 18},
                     f.envEditor);
  envButtons_.Sync(!f.envPanel.IsEmpty());
  static_cast<EnvelopeTitle*>(envTitle_)->Follow();
  for (int e = 0; e < std::ssize(envEditors_); ++e) {
    const bool shown = e == shownEnvelope;
    show(envEditors_[e], shown ? f.envEditor : ui::Rect{});
    // Two rows of four knobs, and the four switches in a column at the right.
    const ui::Rect& c = f.envControls;
    // The four columns get what the 88 px for the switches and a 4 px margin leave: 392 px of
    // width give cells of 75.
    const float cell = (c.right - 88 - c.left - 4) / 4;
    for (int k = 0; k < std::ssize(envControls_[e]); ++k) {
      ui::Control* control = envControls_[e][k];
      // Knob 5 lands in the second row and second column, 66 px above the bottom. From 8 on the
      // switches go down in steps of 34 px: number 9 starts 98 px above the bottom and is 30 px
      // high.
      const float top = c.bottom - 132 + (k < 8 ? (k / 4) * 66 : (k - 8) * 34);
      const ui::Rect rect = k < 8
                                ? ui::Rect{c.left + 2 + (k % 4) * cell, top, c.left + 2 + (k % 4 + 1) * cell, top + 66}
                                : ui::Rect{c.right - 88, top, c.right - 2, top + 30};
      if (!shown) {
        show(control, {});
      } else if (auto* asKnob = dynamic_cast<Knob*>(control)) {
        // Undoes the hiding from a time when another envelope was shown.
        SetShown(control, true);
        PlaceKnob(asKnob, rect);
      } else {
        show(control, rect);
      }
    }
  }
  show(orchestra_, f.pads);
  show(seating_, f.seating);
  show(name_, f.name);
  const int cards = static_cast<int>(cards_.size());
  // With five cards in 416 px, four gaps of 4 leave 400, so each is 80 px wide. Without cards the
  // test avoids a division by zero.
  const float cardWidth = cards ? (f.rightRight - f.rightLeft - 4 * (cards - 1)) / cards : 0;
  for (int i = 0; i < cards; ++i) {
    const float left = f.rightLeft + i * (cardWidth + 4);
    show(cards_[i], edit ? ui::Rect{} : ui::Rect{left, f.cardsTop, left + cardWidth, f.cardsBottom});
  }
  show(browser_, f.browser);
  // The switch lies over the browser's top row, so without a browser it is hidden too.
  show(diskStream_, browser_ ? f.diskStream : ui::Rect{});
}

// PERFORM hides the play buttons, and with them the only stop of a looping preview: it would sound on with nothing
// to end it.
void SampleSection::StopPreviewOutOfReach() {
  SamplerEditing* editing = Links().sampler;
  // Sync comes here at every layout in PERFORM, so the state is asked first and nothing is stopped
  // when no preview runs.
  if (editing && editing->Previews().PreviewState() != 0) editing->Previews().StopPreviewPcm();
}

// Searches the whole scene because the pads belong to the bottom strip and not to this page.
// Without a page or a pad grid the answer is no, and the button offers the pads.
bool SampleSection::PadsShown() const {
  const ui::Control* pads = page_ ? page_->GetScene().Root().FindByTag(TagOf(ControlTag::PadGrid)) : nullptr;
  return pads && !pads->IsHidden();
}

void SampleSection::ParamChanged(ParamId id) {
  if (view_) view_->ParamChanged(id);
  // The source chooses which envelope's controls are in sight, so they have to be placed again.
  if (id == kSamplerEnvSource) Sync();
}

void SampleSection::SamplerZonesChanged() {
  // Takes the mode of a load that has landed at once, so that the page changes together with the
  // zones and not a tick later.
  SlowTick();
  GreyRootUnlessOneZone();
  if (!view_) return;
  view_->ZonesChanged();
  ShowName();
}

void SampleSection::InstrumentNameChanged() { ShowName(); }

// "Samp Root" moves the root of a lone zone only; beside other zones each keeps its own.
void SampleSection::GreyRootUnlessOneZone() {
  if (masterKnobs_.empty() || !Links().samplerContent) return;
  // No zone at all greys the knob just as several do.
  masterKnobs_[0]->SetInactive(Links().samplerContent->Snapshot()->zones.size() != 1);
}

void SampleSection::SlowTick() {
  TakeLandedSamplerMode(Context());
  // Clears the flag as it reads it, so one landed load leads to one layout. When the load chose
  // the mode already in use, the flag was not raised by it and the page stays as it is.
  if (!std::exchange(SamplerTabsFor(Context()).changed, false)) return;
  if (auto* tabPage = dynamic_cast<TabPage*>(page_))
    tabPage->LayoutSections(area_);
  else
    Layout(area_);
}

void SampleSection::ShowName() {
  if (!view_ || !Links().samplerStore || !Links().sampler) return;
  // Empty means neither a sample's outline nor a mapped key. The test comes before the name, so a
  // name that is still known after a clearing is not shown.
  const bool empty = view_->Outline().Empty() && !Links().sampler->Zones().MappedKeys();
  const std::string name = PlayingInstrumentName(Links());
  view_->SetName(empty || name.empty() ? "(no sample)" : name);
}

void SampleSection::ChooseAndLoad() {
  if (!view_) return;
  ui::ChooseFileToOpen(*view_, {.title = "Load into the sampler", .extensions = kLoadExtensions},
                       [this](const std::string& path) {
                         // The view takes a list of files, so the one chosen goes in as a list of
                         // one, along the same way as files dropped on it.
                         const std::string paths[] = {path};
                         view_->OpenDroppedFiles(paths);
                       });
}

void SampleSection::SaveAs(bool sfzKit) {
  InstrumentFiles* files = Links().instruments;
  if (!files || !view_) return;
  const auto report = [this](const std::string& text, bool) { view_->ShowMessage(text); };
  if (!sfzKit) return SaveSamplerPreset(*view_, Links(), report);
  // Nothing is written until a path has been chosen. The callback holds the pointer to the files
  // object, which therefore has to outlive the dialog.
  ui::ChooseFileToSave(*view_, {.title = "Save an SFZ kit", .name = "Kit.sfz", .extensions = {"sfz"}},
                       [files](const std::string& path) { files->StartSfzKitExport(path); });
}

void SampleSection::Clear() {
  if (!Links().instruments || !view_) return;
  // ClearSampler refuses while a load is under way and says so by giving false, and the message
  // tells the user which of the two happened.
  view_->ShowMessage(Links().instruments->ClearSampler() ? "Cleared" : "A load is under way: nothing was cleared");
}

void SampleSection::ClearKeyboard() {
  if (!Links().instruments || !view_) return;
  Links().instruments->ClearKeyboard();
  view_->ShowMessage("Clearing the keyboard: the sample and its pieces stay");
}

}  // namespace editor
