#include "editor/sampler/sampler_section.h"

#include <algorithm>

#include "editor/editor_context.h"
#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/pages/display_registry.h"
#include "editor/pages/page_frame.h"
#include "editor/sampler/sample_view.h"
#include "editor/shell/pages.h"
#include "editor/widgets/dropdown.h"
#include "editor/widgets/knob.h"
#include "editor/widgets/multi_check.h"
#include "editor/widgets/switches.h"
#include "editor/widgets/tab_strip.h"
#include "model/params/param_info.h"
#include "platform/files.h"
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
constexpr KnobSpec kKnobs[] = {
    {kSampLevel, "Level"}, {kSampRoot, "Root"}, {kSampStart, "Start"}, {kSampEnd, "End"},   {kLoopStart, "LpSt"},
    {kLoopEnd, "LpEn"},    {kSampPan, "Pan"},   {kSampPitch, "Pitch"}, {kSampFine, "Fine"}, {kSampLoopXfade, "XFade"}};

std::vector<std::string> ValueTexts(ParamId id) {
  const ParamInfo& info = GetParamInfo(id);
  std::vector<std::string> items;
  for (int value = static_cast<int>(info.min); value <= static_cast<int>(info.max); ++value) {
    const std::string_view text = info.ValueText(value);
    items.emplace_back(text.empty() ? std::to_string(value) : std::string(text));
  }
  return items;
}

const std::vector<std::string> kLoadExtensions{"wav", "aif", "aiff", "flac", "mp3", "sfz", "sf2", "dspreset", "kvp"};

/// Lays `count` cells of at most `width` from the left of `row`, `gap` apart.
ui::Rect Cell(const ui::Rect& row, int index, int count, float width, float gap) {
  const float room = (row.Width() - gap * (count - 1)) / count;
  const float w = std::min(width, room);
  const float left = row.left + index * (w + gap);
  return {left, row.top, left + w, row.bottom};
}

}  // namespace

SamplerFrame SamplerFrame::For(const ui::Rect& page) {
  SamplerFrame f;
  const float x0 = page.left + kEdge, y0 = page.top + kEdge, xr = page.right - kEdge;
  const float yb = page.bottom - kEdge - kZoneBand;
  const float xm = x0 + 0.72f * (xr - x0);
  f.tabs = {x0, y0, x0 + 180, y0 + kRow};
  f.name = {x0 + 190, y0, xm, y0 + kRow};
  f.toolbar = {x0, y0 + kRow + kGap, xm, y0 + 2 * kRow + kGap};
  f.knobRow = {x0, yb - kKnobRow, xm, yb};
  f.playRow = {x0, f.knobRow.top - kGap - kRow, xm, f.knobRow.top - kGap};
  const ui::Rect block{x0, f.toolbar.bottom + kGap, xm, f.playRow.top - kGap};
  f.leftColumn = {block.left, block.top, block.left + kSideColumn, block.bottom};
  f.rightColumn = {block.right - kSideColumn, block.top, block.right, block.bottom};
  f.view = {f.leftColumn.right + kSideGap, block.top, f.rightColumn.left - kSideGap, block.bottom};
  f.right = {xm + kEdge, y0, xr, yb};
  f.zoneBand = {x0, yb + kEdge, xr, page.bottom - kEdge};
  f.inspector = {page.left + 66, yb + 19, page.right - 1, yb + 49};
  f.zoneMatrix = {page.left + 66, yb + 51, page.right - 1, page.bottom - 10};
  f.bandButtons = {page.left, yb + 51, page.left + 62, page.bottom - 10};
  return f;
}

void SampleSection::AddButton(ui::Control& page, std::vector<ActionButton*>& row, std::string label,
                              std::function<void()> action) {
  row.push_back(&page.Add<ActionButton>(Context(), ui::Rect{}, std::move(label), std::move(action)));
}

ActionButton* SampleSection::Button(const std::string& label) const {
  for (const auto* row : {&toolbar_, &playRow_})
    for (ActionButton* button : *row)
      if (button->Label() == label) return button;
  return chop_ && chop_->Label() == label ? chop_ : nullptr;
}

void SampleSection::Build(ui::Control& page) {
  page_ = &page;
  SamplerTabs& tabs = Context().State<SamplerTabs>();
  tabs_ =
      &page.Add<TabStrip>(Context(), ui::Rect{}, std::vector<std::string>{"EDIT", "PERFORM"}, tabs.mode, [this](int) {
        // Both modes' sections follow the tab.
        if (auto* tabPage = dynamic_cast<TabPage*>(page_))
          tabPage->SyncSections();
        else
          Sync();
      });

  AddButton(page, toolbar_, "Load", [this] { ChooseAndLoad(); });
  AddButton(page, toolbar_, "Save", [this] { SaveAs(false); });
  AddButton(page, toolbar_, "Save SFZ", [this] { SaveAs(true); });
  AddButton(page, toolbar_, "CLEAR", [this] { Clear(); });
  AddButton(page, toolbar_, "Normalize", [this] { Edit(static_cast<int>(SampleEditKind::Normalize)); });
  AddButton(page, toolbar_, "Fade In", [this] { Edit(static_cast<int>(SampleEditKind::FadeIn)); });
  AddButton(page, toolbar_, "Fade Out", [this] { Edit(static_cast<int>(SampleEditKind::FadeOut)); });
  AddButton(page, toolbar_, "Reverse", [this] { Edit(static_cast<int>(SampleEditKind::Reverse)); });
  AddButton(page, toolbar_, "Trim", [this] { Edit(static_cast<int>(SampleEditKind::TrimToRange)); });
  AddButton(page, toolbar_, "Cut", [this] { Edit(static_cast<int>(SampleEditKind::CutRange)); });
  AddButton(page, toolbar_, "Undo", [this] { Edit(static_cast<int>(SampleEditKind::Undo)); });
  AddButton(page, toolbar_, "Redo", [this] { Edit(static_cast<int>(SampleEditKind::Redo)); });

  view_ = dynamic_cast<SampleView*>(AddDisplay(Context(), page, DisplayKind::SampleView));

  AddButton(page, playRow_, "Play", [this] {
    if (!Links().sampler || !view_) return;
    if (Links().sampler->Slices().StartSamplePreview(1))
      view_->FollowPlayhead();
    else
      Report("Nothing to play");
  });
  AddButton(page, playRow_, "Pieces", [this] {
    if (!Links().sampler || !view_) return;
    if (Links().sampler->Slices().StartSamplePreview(2))
      view_->FollowPlayhead();
    else
      Report("No pieces to play");
  });
  AddButton(page, playRow_, "Stop", [this] {
    if (Links().sampler) Links().sampler->Previews().StopPreviewPcm();
  });
  AddButton(page, playRow_, "Slice Hits", [this] { Slice(kHitSensitivity); });
  AddButton(page, playRow_, "Slice 16", [this] { Slice(-kEqualPieces); });
  chop_ = &page.Add<ActionButton>(Context(), ui::Rect{}, "Chop", [this] { ToggleChop(); });

  switches_.push_back(&page.Add<PowerPill>(Context(), ui::Rect{}, kSampSliceMode, "SLICE"));
  switches_.push_back(&page.Add<Dropdown>(Context(), ui::Rect{}, kSampPlayMode, ValueTexts(kSampPlayMode)));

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
  leftColumn_ = {&fx, &filters, &unison, &granular};

  auto& env = page.Add<Dropdown>(Context(), ui::Rect{}, kSamplerEnvSource,
                                 std::vector<std::string>{"SFZ", "ENV 1", "ENV 2", "ENV 3", "ENV 4", "ENV 5", "ENV 6"});
  env.SetCaption("Env");
  rightColumn_ = {&page.Add<PowerPill>(Context(), ui::Rect{}, kSamplerOn, "ON", "OFF", ui::Rgb(110, 200, 240)),
                  &page.Add<PowerPill>(Context(), ui::Rect{}, kSampKeyExt, "KEYEXT", "STRICT", ui::Rgb(110, 200, 240)),
                  &env};

  for (const KnobSpec& spec : kKnobs) knobs_.push_back(&page.Add<Knob>(Context(), ui::Rect{}, spec.id, spec.label));

  inspector_ = AddDisplay(Context(), page, DisplayKind::ZoneInspector);
  zoneMatrix_ = AddDisplay(Context(), page, DisplayKind::ZoneMatrix);
  browser_ = AddDisplay(Context(), page, DisplayKind::InstrumentBrowser);
  orchestra_ = AddDisplay(Context(), page, DisplayKind::OrchestraGrid);
  for (int card = 0; card < SamplerFrame::kArticulations; ++card)
    if (ui::Control* made = AddDisplay(Context(), page, DisplayKind::ArticulationCard, card)) cards_.push_back(made);

  ShowName();
  chopKeys_ = Context().Keys().Set(KeyHook::LiveChop, [this](const ui::KeyEvent& event) {
    if (!Links().sampler || event.mods.ctrl || event.mods.alt) return false;
    // Live chop learns keys by their key codes, which name letters in capitals.
    auto code = static_cast<int>(event.key);
    if (code >= 'a' && code <= 'z') code += 'A' - 'a';
    return Links().sampler->Chop().HandleLiveChopKey(code);
  });
}

void SampleSection::Layout(const ui::Rect& area) {
  area_ = area;
  const SamplerFrame f = SamplerFrame::For(area);
  Place(tabs_, f.tabs);
  const int tools = static_cast<int>(toolbar_.size());
  for (int i = 0; i < tools; ++i) Place(toolbar_[i], Cell(f.toolbar, i, tools, 84, 4));
  const int plays = static_cast<int>(playRow_.size());
  const ui::Rect playLeft{f.playRow.left, f.playRow.top, f.playRow.left + f.playRow.Width() * 0.5f, f.playRow.bottom};
  for (int i = 0; i < plays + 1; ++i) Place(i < plays ? playRow_[i] : chop_, Cell(playLeft, i, plays + 1, 76, 4));
  const ui::Rect playRight{playLeft.right + 8, f.playRow.top, f.playRow.right, f.playRow.bottom};
  const int count = static_cast<int>(switches_.size());
  for (int i = 0; i < count; ++i) Place(switches_[i], Cell(playRight, i, count, 96, 4));
  const int knobs = static_cast<int>(knobs_.size());
  for (int i = 0; i < knobs; ++i) PlaceKnob(knobs_[i], Cell(f.knobRow, i, knobs, 64, 2));
  Place(inspector_, f.inspector);
  Place(zoneMatrix_, f.zoneMatrix);
  Sync();
}

void SampleSection::Sync() {
  const bool edit = Context().State<SamplerTabs>().mode == SamplerTabs::kEdit;
  const SamplerFrame f = SamplerFrame::For(area_);
  const ui::Rect main{f.view.left, f.view.top, f.view.right, f.playRow.bottom};
  // EDIT gives the room to the sample and its play controls, PERFORM to the pads.
  Place(view_, edit ? f.view : ui::Rect{});
  SetShown(view_, edit);
  for (ActionButton* button : playRow_) SetShown(button, edit);
  SetShown(chop_, edit);
  for (ui::Control* control : switches_) SetShown(control, edit);
  // The columns beside the sample view: equal slots, each item at most 30 high in the middle of its own.
  const auto column = [edit](const std::vector<ui::Control*>& items, const ui::Rect& rect, int slots) {
    const float slot = (rect.Height() - 5 * (slots - 1)) / slots, height = std::min(30.0f, slot);
    for (int k = 0; k < std::ssize(items); ++k) {
      const float top = rect.top + k * (slot + 5) + (slot - height) / 2;
      Place(items[k], edit ? ui::Rect{rect.left, top, rect.right, top + height} : ui::Rect{});
      SetShown(items[k], edit);
    }
  };
  column(leftColumn_, f.leftColumn, 5);
  column(rightColumn_, f.rightColumn, 4);
  // The right column: the instrument browser, below the orchestra's pads and articulation cards in PERFORM.
  const float orchestraHeight = edit ? 0 : 0.46f * f.right.Height();
  const ui::Rect pads{f.right.left, f.right.top, f.right.right - 64, f.right.top + orchestraHeight};
  Place(orchestra_, edit ? ui::Rect{} : pads);
  SetShown(orchestra_, !edit);
  const int cards = static_cast<int>(cards_.size());
  const float cardHeight = cards ? (orchestraHeight - 4 * (cards - 1)) / cards : 0;
  for (int i = 0; i < cards; ++i) {
    const float top = f.right.top + i * (cardHeight + 4);
    Place(cards_[i], edit ? ui::Rect{} : ui::Rect{f.right.right - 58, top, f.right.right, top + cardHeight});
    SetShown(cards_[i], !edit);
  }
  Place(browser_, {f.right.left, f.right.top + (edit ? 0 : orchestraHeight + 6), f.right.right, f.right.bottom});
  const bool chopping = Links().sampler && Links().sampler->Chop().IsLiveChopActive();
  if (chop_) chop_->SetLabel(chopping ? "Chop Done" : "Chop");
}

void SampleSection::ParamChanged(ParamId id) {
  if (view_) view_->ParamChanged(id);
}

void SampleSection::SamplerZonesChanged() {
  if (!view_) return;
  view_->ZonesChanged();
  ShowName();
}

void SampleSection::InstrumentNameChanged() { ShowName(); }

void SampleSection::ShowName() {
  if (!view_ || !Links().samplerStore || !Links().sampler) return;
  const bool empty = view_->Outline().Empty() && !Links().sampler->Zones().MappedKeys();
  const std::string path = Links().samplerStore->SourcePath();
  view_->SetName(empty || path.empty() ? "(no sample)" : platform::FromPath(platform::ToPath(path).filename()));
}

void SampleSection::SlowTick() {
  const bool chopping = Links().sampler && Links().sampler->Chop().IsLiveChopActive();
  if (chop_ && (chop_->Label() == "Chop") == chopping) Sync();
}

void SampleSection::Report(const std::string& text) {
  if (view_) view_->ShowMessage(text);
}

void SampleSection::ChooseAndLoad() {
  if (!view_) return;
  ui::ChooseFileToOpen(*view_, {.title = "Load into the sampler", .extensions = kLoadExtensions},
                       [this](const std::string& path) {
                         const std::string paths[] = {path};
                         view_->OpenDroppedFiles(paths);
                       });
}

void SampleSection::SaveAs(bool sfzKit) {
  InstrumentFiles* files = Links().instruments;
  if (!files || !view_) return;
  const ui::FileChoice choice{.title = sfzKit ? "Save an SFZ kit" : "Save a sampler preset",
                              .name = sfzKit ? "Kit.sfz" : "Sampler.kvp",
                              .extensions = {sfzKit ? "sfz" : "kvp"}};
  ui::ChooseFileToSave(*view_, choice, [this, files, sfzKit](const std::string& path) {
    if (sfzKit) return Report(files->ExportSfzKit(path));
    const Outcome saved = files->SaveInstrumentAsPreset(path);
    Report(saved ? "Saved" : "Not saved: " + saved.GetError().message);
  });
}

void SampleSection::Clear() {
  if (!Links().instruments) return;
  Report(Links().instruments->ClearSampler() ? "Cleared" : "A load is under way: nothing was cleared");
}

void SampleSection::Edit(int kind) {
  SamplerEditing* editing = Links().sampler;
  if (!editing) return;
  SampleEditor& edits = editing->Edits();
  const auto edit = static_cast<SampleEditKind>(kind);
  if (!edits.HasSampleData()) return Report("Load a single sample to edit it");
  if (!edits.CanEdit()) return Report("Wait for the load to finish");
  if (edit == SampleEditKind::Undo && !edits.CanUndoSampleEdit()) return Report("Nothing to undo");
  if (edit == SampleEditKind::Redo && !edits.CanRedoSampleEdit()) return Report("Nothing to redo");
  const double a = Links().params->Normalized(kSampStart), b = Links().params->Normalized(kSampEnd);
  edits.StartSampleEdit(edit, a, b);
}

void SampleSection::Slice(double sensitivity) {
  SamplerEditing* editing = Links().sampler;
  if (!editing) return;
  editing->Slices().ResetChopRequest();
  const int started = editing->Slices().StartSliceJob(sensitivity, kHitGapMs);
  Report(started > 0 ? "Slicing..." : started == 0 ? "Slicing is under way" : "Wait for the load to finish");
}

void SampleSection::ToggleChop() {
  SamplerEditing* editing = Links().sampler;
  if (!editing) return;
  LiveChop& chop = editing->Chop();
  if (chop.IsLiveChopActive()) {
    const bool taps = chop.PrepareChopFromTaps();
    chop.EndLiveChop();
    if (taps) {
      editing->Slices().StartSliceJob(-1, kHitGapMs);
      Report("Cutting at the taps...");
    } else {
      Report("No taps: nothing was cut");
    }
  } else if (chop.StartLiveChop()) {
    chop.ArmLiveChopKeys(true);
    if (view_) view_->FollowPlayhead();
    Report("Live chop: press a key on each hit, then Chop Done");
  } else {
    Report("Load a sample to chop it");
  }
  Sync();
}

}  // namespace editor
