#include "editor/wavetable/wt_editor.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "editor/links/param_edits.h"
#include "editor/widgets/dropdown.h"
#include "files/library/preference_keys.h"
#include "files/library/preferences.h"
#include "files/library/wavetable_library.h"
#include "files/wavetables/image_wavetable.h"
#include "files/wavetables/wavetable_file.h"
#include "model/params/param_families.h"
#include "model/wavetable/builtin_waves.h"
#include "model/wavetable/wt_frame_draw.h"
#include "model/wavetable/wt_harmonics.h"
#include "model/wavetable/wt_image_spectrum.h"
#include "plugin/wavetables/osc_tables.h"
#include "plugin/wavetables/wt_commands.h"
#include "ui/dialogs/choosers.h"
#include "ui/dialogs/line_editor.h"
#include "ui/dialogs/menu.h"
#include "ui/dialogs/message.h"

namespace editor {
namespace {

constexpr int kTag = 126;
// The perspective view's surface lies this far inside its box.
constexpr float kSurfaceInset = 14;
constexpr int64_t kLiveAnnounceMs = 50;
constexpr int kBrushSizeSlider = 0, kBrushStrengthSlider = 1, kRangeSlider = 2, kRangeEndSlider = 3,
              kFirstGenSlider = 4;
constexpr int kFirstLayerSlider = 20, kOpacitySlider = 24;
constexpr std::size_t kMaxLayerNameBytes = 28;
constexpr int kParamCount = kWtGenerators * kGenParamsPerGenerator;
constexpr std::string_view kTitle = "Ostralune";
constexpr std::string_view kLoadError =
    "Unable to load this file as a wavetable.\n\nSupported: .wav wavetables with a frame-size tag (the common "
    "wavetable "
    "format), .wt files, and plain .wav / .flac / .mp3 audio converted as Wavetable, Vocode or Pitch Splice.";
constexpr std::string_view kSaveError =
    "Unable to save the wavetable.\n\nCheck that the folder is writable and there is free disk space.";

std::string LowerExtension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::ranges::transform(extension, extension.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

bool IsImagePath(const std::string& path) {
  const std::string e = LowerExtension(path);
  return e == ".png" || e == ".jpg" || e == ".jpeg" || e == ".bmp" || e == ".gif" || e == ".svg";
}

bool IsAudioPath(const std::string& path) {
  const std::string e = LowerExtension(path);
  return e == ".wav" || e == ".wt" || e == ".flac" || e == ".mp3";
}

// The picture's brightness, its colours averaged in RGB mode; empty when it cannot be read.
std::vector<float> ReadImageTable(const std::string& path, bool rgb, bool polar) {
  std::vector<float> table;
  if (!rgb) return ImportImageAsWavetable(path, table, polar) ? table : std::vector<float>{};
  std::vector<float> r, g, b;
  if (!ImportImageAsWavetableRgb(path, r, g, b, polar) || r.size() != kWtTableSamples) return {};
  table.resize(kWtTableSamples);
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = (r[i] + g[i] + b[i]) * 0.33333334f;
  return table;
}

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

KVWtEditor::KVWtEditor(EditorContext& context, OscTables* tables)
    : Widget(context, kBounds), session_(tables ? std::make_unique<WtEditSession>(*tables) : nullptr), tables_(tables) {
  SetTag(kTag);
  SetHidden(true);
}

KVWtEditor::~KVWtEditor() = default;

void KVWtEditor::Open(int osc) {
  if (!session_) return;
  if (std::clamp(osc, 0, 2) != session_->EditOsc()) ClearWavePoints();
  session_->Open(osc);
  const bool wasOpen = std::exchange(open_, true);
  SetHidden(false);
  BringToFront();
  if (!wasOpen) {
    undoHold_ = Context().Keys().SetUndo([this](bool redo) {
      redo ? session_->Redo() : session_->Undo();
      SetDirty();
      return true;
    });
    if (onOpenChanged) onOpenChanged(true);
  }
  FollowSession();
  SetDirty();
}

void KVWtEditor::Close() {
  if (!open_) return;
  dragHold_.reset();
  stroke_.reset();
  slider_ = strokeView_ = -1;
  drawingBars_ = rotating_ = wavePan_ = drawing_ = false;
  scrub_ = Scrub::None;
  if (session_) {
    session_->ClearNotice();
    session_->EndEdit();
  }
  open_ = false;
  undoHold_.Release();
  SetHidden(true);
  if (onOpenChanged) onOpenChanged(false);
}

void KVWtEditor::ReloadDocuments() {
  if (!session_) return;
  session_->FollowPluginResets();
  if (open_) session_->EnsureOscTable();
  FollowSession();
}

void KVWtEditor::FollowSession() {
  if (!session_) return;
  if (session_->EditCounter() != seenCounter_) {
    seenCounter_ = session_->EditCounter();
    views_.SetTable(session_->Table());
  }
  WtViewData& data = views_.Data();
  if (!stroke_ && seenCounter_ != pointsCounter_) {
    pointsCounter_ = seenCounter_;
    ClearWavePoints();
  }
  const FrameScope& scope = session_->Scope();
  data.selFrame = scope.selFrame;
  data.rangeStart = scope.rangeStart;
  data.rangeEnd = scope.rangeEnd;
  data.rangeMode = scope.mode;
  data.frameInScope = scope.Contains(scope.selFrame);
  if (session_->TakeLayersPageRequest()) settings_.page = WtEditorPage::Layers;
  SetDirty();
}

void KVWtEditor::Tick() {
  if (!open_ || !session_) return;
  // A sound restored from the host lands between frames: the editor shows its table at once.
  session_->FollowPluginResets();
  session_->EnsureOscTable();
  if (session_->EditCounter() != seenCounter_) FollowSession();
}

WtRegions KVWtEditor::Regions() {
  WtRegions regions;
  if (!session_) return regions;
  const WtPageContext page{*this, *session_, settings_, Bounds()};
  const auto append = [&](WtRegions more) {
    for (WtRegion& region : more) regions.push_back(std::move(region));
  };
  append(WtHeaderBar::Regions(page));
  append(WtPageTabs::Regions(page));
  switch (settings_.page) {
    case WtEditorPage::Generate: append(WtGeneratePage::Regions(page)); break;
    case WtEditorPage::Layers: append(WtLayersPage::Regions(page)); break;
    case WtEditorPage::Sculpt: append(WtSculptPage::Regions(page)); break;
    case WtEditorPage::Image: append(WtImagePage::Regions(page)); break;
    case WtEditorPage::Harmonics: append(WtHarmonicsPage::Regions(page)); break;
    default: break;
  }
  append(WtTablePanel::Regions(page, page.PagesTop() + PageHeight(settings_.page)));
  // The frame view's modes, over its top edge.
  const WtViewLayout views(Bounds());
  constexpr std::array<std::string_view, 3> kModes = {"WAVE", "SPECTRUM", "DRAW"};
  constexpr std::array<std::string_view, 3> kModeHelp = {
      "Wave view: the selected frame's waveform, edited with points.",
      "Spectrum view: the selected frame's harmonics, 1 to 1023, drawn and erased directly while you listen.",
      "Draw view: draw the selected frame's waveform freehand; hold Shift for a straight line. Brush Radius spreads "
      "the stroke to nearby frames, Frame Range limits it."};
  for (int j = 0; j < 3; ++j) {
    const float left = views.frame.left + 8 + 78.0f * static_cast<float>(j);
    const auto mode = static_cast<WtFrameMode>(j);
    regions.push_back({{left, views.frame.top + 6, left + 74, views.frame.top + 24},
                       std::string(kModes[j]),
                       kModeHelp[j],
                       [this, mode] { SetFrameMode(mode); },
                       WtRegionLook::Tab,
                       views_.Data().frameMode == mode});
  }
  // The frame strip: its arrows step thirteen frames, a cell selects its frame.
  constexpr std::string_view kHelpStrip =
      "Selects the frame to edit. The wavetable position slider morphs through these 256 frames.";
  constexpr std::string_view kHelpArrows = "Scrolls the frame strip.";
  const int selected = session_->Scope().selFrame, first = WtFrameStrip::FirstFrame(selected);
  regions.push_back({views.stripLeft,
                     {},
                     kHelpArrows,
                     [this, selected] { SelectFrame(selected - WtViewLayout::kStripCells); },
                     WtRegionLook::Plain});
  regions.push_back({views.stripRight,
                     {},
                     kHelpArrows,
                     [this, selected] { SelectFrame(selected + WtViewLayout::kStripCells); },
                     WtRegionLook::Plain});
  for (int k = 0; k < WtViewLayout::kStripCells; ++k)
    regions.push_back(
        {views.StripCell(k), {}, kHelpStrip, [this, frame = first + k] { SelectFrame(frame); }, WtRegionLook::Plain});
  return regions;
}

void KVWtEditor::SelectFrame(int frame) {
  if (!session_) return;
  frame = std::clamp(frame, 0, kWtFrames - 1);
  if (frame != session_->Scope().selFrame) ClearWavePoints();
  session_->Scope().selFrame = frame;
  FollowSession();
}

void KVWtEditor::SetPage(WtEditorPage page) {
  settings_.page = page;
  SetDirty();
}

// ---- Files and the oscillator

// Tables, and the pictures and meshes that become tables, are chosen from the user's Wavetables folder.
std::string KVWtEditor::LibraryFolder() const {
  const Preferences* preferences = Context().Links().preferences;
  return preferences ? preferences->GetLibraryFolderPath(preference::kWavetables) : std::string();
}

void KVWtEditor::AskLoadFromOsc() {
  if (!session_) return;
  const int layers = static_cast<int>(session_->Layers().size());
  if (layers == 0) {
    session_->LoadFromOsc(true);
    return FollowSession();
  }
  std::string text = "Load from OSC replaces the editor table with the table OSC " +
                     std::to_string(session_->EditOsc() + 1) + " is playing.\n\nThe " + std::to_string(layers) +
                     " layer" + (layers == 1 ? "" : "s") + " will be removed (Undo brings them back).\n\nLoad anyway?";
  ui::ShowMessage(*this, std::string(kTitle), std::move(text), ui::Buttons::OkCancel, [this](ui::Answer answer) {
    if (answer == ui::Answer::Ok) session_->LoadFromOsc(true);
    FollowSession();
  });
}

void KVWtEditor::PromptLoadWavetable() {
  if (!session_) return;
  ui::ChooseFileToOpen(
      *this, {.title = "Load Wavetable", .folder = LibraryFolder(), .extensions = {"wav", "wt", "flac", "mp3"}},
      [this](const std::string& path) { ImportFile(path); });
}

void KVWtEditor::PromptSaveWavetable() {
  if (!session_) return;
  session_->EnsureOscTable();
  ui::ChooseFileToSave(
      *this, {.title = "Save Wavetable", .folder = LibraryFolder(), .name = "Ostralune_WT.wav", .extensions = {"wav"}},
      [this](const std::string& path) {
        if (!tables_->WriteWavetableWav(session_->EditOsc(), path))
          ui::ShowMessage(*this, std::string(kTitle), std::string(kSaveError));
      });
}

void KVWtEditor::ImportFile(const std::string& path) {
  if (!session_ || path.empty()) return;
  const int osc = session_->EditOsc();
  const auto failed = [this] { ui::ShowMessage(*this, std::string(kTitle), std::string(kLoadError)); };
  if (IsImagePath(path)) {
    settings_.imagePath[static_cast<std::size_t>(osc)] = path;
    settings_.page = WtEditorPage::Image;
    return FollowSession();
  }
  const std::string extension = LowerExtension(path);
  if (extension == ".wt" || (extension == ".wav" && IsTaggedWavetableWav(path))) {
    if (!session_->ApplyImportedTable([&] { return static_cast<bool>(tables_->LoadWavetableFile(osc, path)); }))
      failed();
    return FollowSession();
  }
  if (!IsAudioPath(path)) return failed();
  const ui::Rect loadButton{Bounds().right - 386, Bounds().top + 8, Bounds().right - 256, Bounds().top + 32};
  ShowChoiceList(loadButton, {"Import as Wavetable", "Vocode", "Pitch Splice"}, 0, [this, osc, path](int row) {
    const auto conversion = static_cast<WavetableConversion>(row);
    if (!session_->ApplyImportedTable(
            [&] { return static_cast<bool>(tables_->ConvertAudioToWavetable(osc, path, conversion)); }))
      ui::ShowMessage(*this, std::string(kTitle), std::string(kLoadError));
  });
}

// ---- Menus and lists

void KVWtEditor::ShowLayerMenu(ui::Point at) {
  if (!session_ || !session_->Selected()) return;
  WtEditSession& session = *session_;
  ui::Menu menu;
  const auto add = [&](std::string text, WtCommand command, bool always) {
    menu.Add(std::move(text),
             [this, command] {
               RunWtCommand(command, *session_, {.strength = settings_.brushStrength});
               FollowSession();
             })
        .Enabled(always || WtCommandAvailable(command, session));
  };
  add("Duplicate Layer", WtCommand::DuplicateLayer, false);
  menu.Add("Rename Layer...", [this] { BeginRename(session_->SelectedLayer()); });
  const ui::Rect blend{Bounds().right - 300, Bounds().top + 130, Bounds().right - 188, Bounds().top + 150};
  menu.Add("Blend Mode...", [this, blend] { OpenBlendList(blend); });
  add(WtCommandText(WtCommand::ToggleLock, session), WtCommand::ToggleLock, true);
  add(WtCommandText(WtCommand::ToggleVisible, session), WtCommand::ToggleVisible, true);
  add("Move Up", WtCommand::MoveLayerUp, false);
  add("Move Down", WtCommand::MoveLayerDown, false);
  add("Merge Down", WtCommand::MergeDown, true);
  add("Merge Visible", WtCommand::MergeVisible, false);
  add("Flatten", WtCommand::Flatten, true);
  add("Delete Layer", WtCommand::DeleteLayer, true);
  ui::ShowMenu(*this, std::move(menu), at);
}

void KVWtEditor::BeginRename(int layer) {
  if (!session_ || layer < 0 || layer >= static_cast<int>(session_->Layers().size())) return;
  const int row = static_cast<int>(session_->Layers().size()) - 1 - layer;
  const float top = Bounds().top + 50 + 106 + 18.0f * static_cast<float>(row);
  const int id = session_->Layers()[static_cast<std::size_t>(layer)].id;
  ui::EditLine(*this, {.box = {Bounds().right - 260, top - 2, Bounds().right - 90, top + 19},
                       .text = LayerDisplayName(session_->Layers()[static_cast<std::size_t>(layer)]),
                       .onCommit =
                           [this, id](const std::string& text) {
                             // The layer may have moved while its name was typed.
                             const std::vector<WtLayer>& layers = session_->Layers();
                             for (std::size_t i = 0; i < layers.size(); ++i)
                               if (layers[i].id == id) session_->RenameLayer(static_cast<int>(i), text);
                             FollowSession();
                           },
                       .maxBytes = kMaxLayerNameBytes,
                       .textSize = 10});
}

void KVWtEditor::OpenBlendList(const ui::Rect& anchor) {
  if (!session_ || !session_->CheckLayerEditable(false)) return FollowSession();
  std::vector<std::string> labels;
  for (int i = 0; i < kLayerBlendCount; ++i) labels.emplace_back(LayerBlendName(static_cast<LayerBlend>(i)));
  ShowChoiceList(anchor, std::move(labels), static_cast<int>(session_->Selected()->blend),
                 [this](int row) { session_->SetLayerBlend(static_cast<LayerBlend>(row)); });
}

void KVWtEditor::ShowChoiceList(const ui::Rect& anchor, std::vector<std::string> labels, int current,
                                std::function<void(int)> choose) {
  DropdownList::Open(Context(), {.anchor = anchor,
                                 .labels = std::move(labels),
                                 .current = current,
                                 .choose = [this, choose = std::move(choose)](int row) {
                                   choose(row);
                                   FollowSession();
                                 }});
}

void KVWtEditor::ShowRangeModeList(const ui::Rect& anchor) {
  if (!session_) return;
  ShowChoiceList(anchor, {"All", "Inside", "Outside", "Selected"}, static_cast<int>(session_->Scope().mode),
                 [this](int row) { session_->Scope().mode = static_cast<FrameRangeMode>(row); });
}

// ---- Generators

void KVWtEditor::ApplyGenerator() {
  if (!session_) return;
  const FrameScope& scope = session_->Scope();
  WtGeneratorSettings generator = settings_.generator;
  generator.framePositions = GenFramePositions(scope.mode == FrameRangeMode::Inside, scope.rangeStart, scope.rangeEnd);
  std::vector<float> table;
  if (generator.generator == WtGenerator::Mesh) {
    MeshRec& mesh = settings_.useObjMesh && !meshes_[kBuiltinMeshes].IsEmpty() ? meshes_[kBuiltinMeshes]
                                                                               : meshes_[settings_.meshIndex];
    if (mesh.IsEmpty() && !settings_.useObjMesh) mesh = BuildBuiltinMesh(settings_.meshIndex);
    // A mesh without triangles makes nothing, and no undo step.
    if (mesh.IsEmpty()) return;
    MeshView view{};
    for (int k = 0; k < kGenParamsPerGenerator; ++k) view[static_cast<std::size_t>(k)] = generator.Param(k);
    const MeshMode mode = generator.scan == GenScan::Polar ? MeshMode::Slice : MeshMode::Depth;
    table = RenderMeshToTable(mesh, view, mode, generator.framePositions);
    if (settings_.morphToB) {
      MeshRec& b = meshes_[static_cast<std::size_t>(std::clamp(settings_.morphB, 0, kBuiltinMeshes - 1))];
      if (b.IsEmpty()) b = BuildBuiltinMesh(settings_.morphB);
      MorphFramesTowards(table, RenderMeshToTable(b, view, mode, generator.framePositions));
    }
  } else {
    table = GenerateWavetable(generator);
  }
  const int carrier = settings_.carrierShape[session_->EditOsc()];
  const WtEditSession::EditBracket oneStep(*session_);
  if (settings_.genTarget == GenTarget::Layer) {
    std::vector<std::uint8_t> mask = scope.mode == FrameRangeMode::All ? std::vector<std::uint8_t>{} : scope.Flags();
    session_->AddLayer(std::move(table), LayerKind::Generate, carrier, settings_.autoSeam, std::move(mask), 0.95f);
  } else {
    session_->ApplyTableWithCarrier(table, settings_.genTarget == GenTarget::Overlay, carrier, settings_.brushStrength,
                                    settings_.autoSeam);
  }
  if (settings_.addHarmonics) ApplyHarmonics();
  if (settings_.autoAlign) session_->RunTool(WtTool::PhaseAlign);
  FollowSession();
}

std::string KVWtEditor::MeshLabel() const {
  if (settings_.useObjMesh && !meshes_[kBuiltinMeshes].IsEmpty()) return "OBJ: " + objName_;
  return std::string(BuiltinMeshName(settings_.meshIndex));
}

void KVWtEditor::ShowMeshList(const ui::Rect& anchor) {
  std::vector<std::string> labels;
  for (int i = 0; i < kBuiltinMeshes; ++i) labels.emplace_back(BuiltinMeshName(i));
  if (!meshes_[kBuiltinMeshes].IsEmpty()) labels.push_back("OBJ: " + objName_);
  ShowChoiceList(anchor, std::move(labels), settings_.useObjMesh ? kBuiltinMeshes : settings_.meshIndex,
                 [this](int row) {
                   settings_.useObjMesh = row == kBuiltinMeshes;
                   if (row < kBuiltinMeshes) settings_.meshIndex = row;
                 });
}

void KVWtEditor::ShowMorphList(const ui::Rect& anchor) {
  std::vector<std::string> labels;
  for (int i = 0; i < kBuiltinMeshes; ++i) labels.emplace_back(BuiltinMeshName(i));
  ShowChoiceList(anchor, std::move(labels), settings_.morphB, [this](int row) { settings_.morphB = row; });
}

std::string KVWtEditor::MeshInfo() const {
  const MeshRec& obj = meshes_[kBuiltinMeshes];
  if (settings_.useObjMesh && !obj.IsEmpty()) return std::to_string(obj.tris.size() / 3) + " triangles";
  return std::string(BuiltinMeshDescription(settings_.meshIndex));
}

void KVWtEditor::PromptLoadObj() {
  ui::ChooseFileToOpen(*this, {.title = "Load OBJ", .folder = LibraryFolder(), .extensions = {"obj"}},
                       [this](const std::string& path) {
                         MeshRec mesh = LoadObjMesh(path);
                         if (mesh.IsEmpty()) return ui::ShowMessage(*this, "3D Mesh", "Unable to load this OBJ file.");
                         meshes_[kBuiltinMeshes] = std::move(mesh);
                         objName_ = std::filesystem::path(path).filename().string().substr(0, 59);
                         settings_.useObjMesh = true;
                         SetDirty();
                       });
}

// ---- Pictures

void KVWtEditor::PromptLoadImage() {
  ui::ChooseFileToOpen(
      *this,
      {.title = "Load Image", .folder = LibraryFolder(), .extensions = {"png", "jpg", "jpeg", "bmp", "gif", "svg"}},
      [this](const std::string& path) {
        settings_.imagePath[static_cast<std::size_t>(session_->EditOsc())] = path;
        SetDirty();
      });
}

void KVWtEditor::ApplyImage() {
  if (!session_) return;
  const int osc = session_->EditOsc();
  const std::string& path = settings_.imagePath[static_cast<std::size_t>(osc)];
  if (path.empty()) return;
  const int carrier = settings_.carrierShape[static_cast<std::size_t>(osc)];
  const WtEditSession::EditBracket oneStep(*session_);
  if (settings_.spectrumImage) {
    const std::vector<float> table = SpectrumImageToTable(ReadImageTable(path, settings_.imageColorMode == 1, false),
                                                          static_cast<HarmonicPhaseRule>(settings_.spectrumPhase));
    if (table.empty()) return;
    session_->CrossfadeTable(table, settings_.brushStrength);
  } else if (settings_.imageColorMode == 1) {
    std::vector<float> r, g, b;
    if (!ImportImageAsWavetableRgb(path, r, g, b, settings_.polarScan)) return;
    session_->ApplyRgbImage(r, g, b, carrier, settings_.brushStrength, settings_.autoSeam);
  } else {
    const std::vector<float> table = ReadImageTable(path, false, settings_.polarScan);
    if (table.size() != kWtTableSamples) return;
    session_->ApplyTableWithCarrier(table, false, carrier, settings_.brushStrength, settings_.autoSeam);
  }
  if (settings_.autoAlign) session_->RunTool(WtTool::PhaseAlign);
  FollowSession();
}

void KVWtEditor::AddLayerButton() {
  if (!session_) return;
  const int osc = session_->EditOsc();
  const std::string& path = settings_.imagePath[static_cast<std::size_t>(osc)];
  const int carrier = settings_.carrierShape[static_cast<std::size_t>(osc)];
  if (settings_.page == WtEditorPage::Image && !path.empty()) {
    const bool rgb = settings_.imageColorMode == 1;
    if (settings_.spectrumImage) {
      std::vector<float> table = SpectrumImageToTable(ReadImageTable(path, rgb, false),
                                                      static_cast<HarmonicPhaseRule>(settings_.spectrumPhase));
      if (table.empty()) return;
      for (float& x : table) x /= 0.95f;
      session_->AddLayer(std::move(table), LayerKind::Image, kNoCarrier, false, {}, 0.95f, "Spectrum");
    } else {
      std::vector<float> table = ReadImageTable(path, rgb, settings_.polarScan);
      if (table.size() != kWtTableSamples) return;
      session_->AddLayer(std::move(table), LayerKind::Image, carrier, settings_.autoSeam, {}, 0.95f);
    }
    return FollowSession();
  }
  // A silent layer for Flat, else ones that the carrier shapes.
  std::vector<float> table(kWtTableSamples, carrier < kNoCarrier ? 1.0f : 0.0f);
  session_->AddLayer(std::move(table), LayerKind::Shape, carrier, false, {}, 0.95f);
  FollowSession();
}

void KVWtEditor::ApplyHarmonics() {
  if (!session_) return;
  const std::vector<float> cycle = HarmonicCycle(settings_.harmLevels);
  if (cycle.empty()) return;
  session_->BlendCycle(cycle, settings_.brushStrength);
  FollowSession();
}

void KVWtEditor::SetHarmonicBar(ui::Point pos) {
  const ui::Rect box = WtHarmonicsPage::BarsBox({*this, *session_, settings_, Bounds()});
  const int bar =
      std::clamp(static_cast<int>((pos.x - box.left) / box.Width() * kPanelHarmonics), 0, kPanelHarmonics - 1);
  settings_.harmLevels[static_cast<std::size_t>(bar)] = std::clamp((box.bottom - pos.y) / box.Height(), 0.0f, 1.0f);
  settings_.harmPreset = HarmonicPreset::User;
  SetDirty();
}

void KVWtEditor::RandomizeGenerator() {
  const int first = static_cast<int>(settings_.generator.generator) * kGenParamsPerGenerator;
  for (int k = 0; k < GenParamCount(settings_.generator.generator); ++k)
    settings_.generator.params[static_cast<std::size_t>(first + k)] = static_cast<float>(std::rand() % 1000) / 999;
  ApplyGenerator();
}

// ---- Sliders

void KVWtEditor::StartSlider(int slider, const ui::Rect& rect, float x) {
  if (slider >= kFirstLayerSlider) {
    if (!session_->CheckLayerEditable(slider != kOpacitySlider)) return FollowSession();
    dragHold_ = std::make_unique<WtEditSession::InstallHold>(*session_);
  }
  if (slider == kRangeSlider) {
    // The nearer handle moves.
    const FrameScope& scope = session_->Scope();
    const float t = std::clamp((x - rect.left) / rect.Width(), 0.0f, 1.0f) * 255;
    slider = std::abs(t - static_cast<float>(scope.rangeStart)) <= std::abs(t - static_cast<float>(scope.rangeEnd))
                 ? kRangeSlider
                 : kRangeEndSlider;
  }
  slider_ = slider;
  sliderRect_ = rect;
  SetSliderFromX(slider, rect, x);
}

void KVWtEditor::SetSliderFromX(int slider, const ui::Rect& rect, float x) {
  const float t = std::clamp((x - rect.left) / std::max(1.0f, rect.Width()), 0.0f, 1.0f);
  FrameScope& scope = session_->Scope();
  const int frame = static_cast<int>(t * 255 + 0.5f);
  if (slider == kBrushSizeSlider) settings_.brushSize = t;
  if (slider == kBrushStrengthSlider) settings_.brushStrength = t;
  if (slider == kRangeSlider) scope.rangeStart = std::min(scope.rangeEnd, frame);
  if (slider == kRangeEndSlider) scope.rangeEnd = std::max(scope.rangeStart, frame);
  if (slider >= kFirstGenSlider && slider < kFirstGenSlider + 6) {
    const int index =
        static_cast<int>(settings_.generator.generator) * kGenParamsPerGenerator + slider - kFirstGenSlider;
    if (index < kParamCount) settings_.generator.params[static_cast<std::size_t>(index)] = t;
  }
  if (slider >= kFirstLayerSlider && session_->Selected()) {
    LayerTransform transform = session_->Selected()->transform;
    switch (slider - kFirstLayerSlider) {
      case 0: transform.offsetX = 2 * t - 1; break;
      case 1: transform.offsetY = 2 * t - 1; break;
      case 2: transform.scale = 0.25f + 3.75f * t; break;
      case 3: transform.rotate = 360 * t - 180; break;
      default: session_->SetLayerOpacity(t); break;
    }
    if (slider != kOpacitySlider) session_->SetLayerTransform(transform);
  }
  FollowSession();
}

// ---- Input

void KVWtEditor::OnMouseDown(const ui::MouseEvent& event) {
  if (!open_ || !session_) return;
  session_->ClearNotice();
  const WtRegions regions = Regions();
  if (const WtRegion* region = HitRegion(regions, event.pos)) {
    if (region->slider == WtHarmonicsPage::kBarsSlider && event.IsLeft()) {
      drawingBars_ = true;
      return SetHarmonicBar(event.pos);
    }
    if (region->slider >= 0 && event.IsLeft()) {
      if (region->enabled) StartSlider(region->slider, region->rect, event.pos.x);
      return FollowSession();
    }
    if (region->enabled && region->action) {
      region->action();
      // A right click on a layer row selects the layer and opens its menu.
      if (event.IsRight() && region->layer >= 0) ShowLayerMenu(event.pos);
    }
    return FollowSession();
  }
  PressViews(event);
  FollowSession();
}

void KVWtEditor::PressViews(const ui::MouseEvent& event) {
  const WtViewLayout views(Bounds());
  WtViewData& data = views_.Data();
  if (views.perspective.Contains(event.pos)) {
    if (event.IsRight()) {
      rotating_ = true;
    } else if (event.IsLeft() && event.mods.ctrl) {
      scrub_ = Scrub::Perspective;
      ScrubTo(event.pos);
    } else if (event.IsLeft()) {
      StartStroke(0, event.pos, event.mods.shift);
    }
    return;
  }
  if (views.top.Contains(event.pos)) {
    if (!event.IsLeft()) return;
    if (event.mods.ctrl) {
      scrub_ = Scrub::Top;
      return ScrubTo(event.pos);
    }
    return StartStroke(1, event.pos, event.mods.shift);
  }
  if (views.frame.Contains(event.pos)) {
    if (data.frameMode == WtFrameMode::Spectrum) {
      if (!WtHarmonicView::Area(views.frame).Contains(event.pos)) return;
      stroke_ = std::make_unique<WtEditSession::Stroke>(*session_);
      erasing_ = event.IsRight();
      lastHarmonic_ = event.pos;
      lastLiveMs_ = NowMs();
      return HarmonicSegment(event.pos, event.pos);
    }
    if (data.frameMode == WtFrameMode::Draw && event.IsLeft()) return BeginDrawStroke(event.pos, event.mods.shift);
    return PressWavePoints(event);
  }
  if (views.overview.Contains(event.pos) && event.IsLeft()) {
    scrub_ = Scrub::Overview;
    return ScrubTo(event.pos);
  }
}

std::optional<WtPerspective::Hit> KVWtEditor::TablePointAt(int view, ui::Point pos) const {
  const WtViewLayout views(Bounds());
  if (view == 0) return WtPerspective(views.perspective.Inset(kSurfaceInset), views_.Data()).HitTest(pos);
  const ui::Rect inner = views.top.Inset(10);
  if (!inner.Contains(pos)) return std::nullopt;
  const float across = (pos.x - inner.left) / inner.Width();
  return WtPerspective::Hit{WtTopView::FrameAt(views.top, pos.y),
                            std::clamp(static_cast<int>(across * (kWtFrameSize - 1) + 0.5f), 0, kWtFrameSize - 1)};
}

void KVWtEditor::StartStroke(int view, ui::Point pos, bool invert) {
  if (!TablePointAt(view, pos)) return;
  stroke_ = std::make_unique<WtEditSession::Stroke>(*session_);
  if (!stroke_->Active()) return stroke_.reset();
  strokeView_ = view;
  lastLiveMs_ = NowMs();
  DabAt(pos, invert);
}

void KVWtEditor::DabAt(ui::Point pos, bool invert) {
  if (!stroke_ || !stroke_->Active() || strokeView_ < 0) return;
  if (const std::optional<WtPerspective::Hit> hit = TablePointAt(strokeView_, pos))
    stroke_->Dab(hit->frame, hit->sample, {settings_.brushMode, settings_.brushSize, settings_.brushStrength, invert});
}

void KVWtEditor::ScrubTo(ui::Point pos) {
  const WtViewLayout views(Bounds());
  switch (scrub_) {
    case Scrub::Perspective:
      return SelectFrame(WtPerspective(views.perspective.Inset(kSurfaceInset), views_.Data()).FrameAt(pos));
    case Scrub::Top: return SelectFrame(WtTopView::FrameAt(views.top, pos.y));
    case Scrub::Overview: return SelectFrame(WtOverview::FrameAt(views.overview, pos.x));
    case Scrub::None: return;
  }
}

// ---- The frame view's points and freehand lines

void KVWtEditor::SetFrameMode(WtFrameMode mode) {
  views_.Data().frameMode = mode;
  ClearWavePoints();
  SetDirty();
}

void KVWtEditor::ClearWavePoints() {
  views_.Data().wavePoints.clear();
  views_.Data().dragPoint = -1;
}

void KVWtEditor::PressWavePoints(const ui::MouseEvent& event) {
  WtViewData& data = views_.Data();
  const WtWavePlot plot(WtViewLayout(Bounds()).frame, data.waveZoom, data.waveScroll);
  const auto valueAt = [&](int s) {
    return data.table.empty() ? 0.0f : data.table[std::size_t{kWtFrameSize} * data.selFrame + s];
  };
  int nearest = -1;
  float best = std::numeric_limits<float>::max();
  for (std::size_t k = 0; k < data.wavePoints.size(); ++k) {
    const int s = data.wavePoints[k];
    const float dx = plot.XOf(static_cast<float>(s)) - event.pos.x, dy = plot.YOf(valueAt(s)) - event.pos.y;
    if (dx * dx + dy * dy < best) {
      best = dx * dx + dy * dy;
      nearest = static_cast<int>(k);
    }
  }
  constexpr float kRemoveReach2 = 144, kGrabReach2 = 100, kCurveReach = 12;
  if (event.IsRight()) {
    if (nearest >= 0 && best < kRemoveReach2) {
      data.wavePoints.erase(data.wavePoints.begin() + nearest);
      data.dragPoint = -1;
    } else {
      wavePan_ = true;
    }
    return;
  }
  if (!event.IsLeft() || !session_->Scope().Contains(data.selFrame) || !plot.plot.Contains(event.pos)) return;
  if (nearest >= 0 && best < kGrabReach2) return GrabOrAddPoint(nearest, data.wavePoints[nearest]);
  const int q = std::clamp(static_cast<int>(plot.SampleAt(event.pos.x) + 0.5f), 0, kWtFrameSize - 1);
  if (std::abs(plot.YOf(valueAt(q)) - event.pos.y) <= kCurveReach) GrabOrAddPoint(-1, q);
}

void KVWtEditor::GrabOrAddPoint(int index, int sample) {
  stroke_ = std::make_unique<WtEditSession::Stroke>(*session_);
  if (!stroke_->Active()) return stroke_.reset();
  std::vector<int>& points = views_.Data().wavePoints;
  if (index < 0) {
    const auto at = std::ranges::lower_bound(points, sample);
    if (at == points.end() || *at != sample) points.insert(at, sample);
    index = static_cast<int>(std::ranges::lower_bound(points, sample) - points.begin());
  }
  views_.Data().dragPoint = index;
}

void KVWtEditor::MovePoint(float y) {
  WtViewData& data = views_.Data();
  if (!stroke_ || data.dragPoint < 0 || data.dragPoint >= static_cast<int>(data.wavePoints.size())) return;
  const WtWavePlot plot(WtViewLayout(Bounds()).frame, data.waveZoom, data.waveScroll);
  const float value = plot.ValueAt(y);
  const int frame = data.selFrame, p = data.wavePoints[static_cast<std::size_t>(data.dragPoint)];
  const std::vector<int> points = data.wavePoints;
  stroke_->EditFrames(frame, frame, [&](std::span<float> table) {
    const std::span<float> cycle = table.subspan(std::size_t{kWtFrameSize} * frame, kWtFrameSize);
    BendFrameAtPoint(cycle, points, p, value - cycle[static_cast<std::size_t>(p)]);
  });
}

void KVWtEditor::BeginDrawStroke(ui::Point pos, bool straight) {
  const WtViewData& data = views_.Data();
  const WtWavePlot plot(WtViewLayout(Bounds()).frame, data.waveZoom, data.waveScroll);
  if (!plot.plot.Contains(pos) || !session_->Scope().Contains(data.selFrame)) return;
  stroke_ = std::make_unique<WtEditSession::Stroke>(*session_);
  if (!stroke_->Active()) return stroke_.reset();
  drawStraight_ = straight;
  if (straight) stroke_->Checkpoint();
  drawing_ = true;
  drawStart_ = drawLast_ = pos;
  lastLiveMs_ = 0;
  DrawStrokeTo(pos);
}

void KVWtEditor::DrawStrokeTo(ui::Point pos) {
  if (!stroke_ || !drawing_) return;
  const WtViewData& data = views_.Data();
  const WtWavePlot plot(WtViewLayout(Bounds()).frame, data.waveZoom, data.waveScroll);
  const ui::Point from = drawStraight_ ? drawStart_ : drawLast_;
  if (drawStraight_) stroke_->Rewind();
  const int frame = data.selFrame;
  const DrawReach reach = DrawStrokeReach(frame, settings_.brushSize);
  const FrameScope& scope = session_->Scope();
  const float size = settings_.brushSize;
  stroke_->EditFrames(reach.first, reach.last, [&](std::span<float> table) {
    DrawSegment(table, scope, frame, size, plot.SampleAt(from.x), plot.ValueAt(from.y), plot.SampleAt(pos.x),
                plot.ValueAt(pos.y));
  });
  drawLast_ = pos;
  AnnounceWhileDrawing();
}

// The oscillator follows a stroke now and then; the stroke stays one edit until the release.
void KVWtEditor::AnnounceWhileDrawing() {
  if (const int64_t now = NowMs(); stroke_ && stroke_->Active() && now - lastLiveMs_ >= kLiveAnnounceMs) {
    lastLiveMs_ = now;
    session_->AnnounceLive();
  }
}

void KVWtEditor::OnDoubleClick(const ui::MouseEvent& event) {
  if (!open_ || !session_) return;
  const WtRegions regions = Regions();
  const WtRegion* region = HitRegion(regions, event.pos);
  if (!region || region->layer < 0) return OnMouseDown(event);
  region->action();
  BeginRename(session_->SelectedLayer());
}

void KVWtEditor::OnMouseDrag(const ui::MouseEvent& event) {
  if (!open_ || !session_) return;
  hover_ = event.pos;
  views_.Data().hover = event.pos;
  WtViewData& data = views_.Data();
  if (slider_ >= 0) return SetSliderFromX(slider_, sliderRect_, event.pos.x);
  if (stroke_ && data.frameMode == WtFrameMode::Spectrum && lastHarmonic_.x >= 0) {
    HarmonicSegment(lastHarmonic_, event.pos);
    lastHarmonic_ = event.pos;
    AnnounceWhileDrawing();
    return FollowSession();
  }
  if (drawing_) {
    DrawStrokeTo(event.pos);
    return FollowSession();
  }
  if (rotating_) {
    constexpr float kYawPerPixel = 0.014f, kPitchPerPixel = 0.01f, kPi = 3.14159265f;
    const auto wrap = [](float a) { return a > kPi ? a - 2 * kPi : a < -kPi ? a + 2 * kPi : a; };
    data.viewYaw = wrap(data.viewYaw + event.delta.x * kYawPerPixel);
    data.viewPitch = wrap(data.viewPitch + event.delta.y * kPitchPerPixel);
    return SetDirty();
  }
  if (scrub_ != Scrub::None) return ScrubTo(event.pos);
  if (wavePan_) {
    PanWavePlot(data.waveScroll, data.waveZoom, event.delta.x,
                WtWavePlot(WtViewLayout(Bounds()).frame, data.waveZoom, data.waveScroll).plot.Width());
    return SetDirty();
  }
  if (drawingBars_) return SetHarmonicBar(event.pos);
  if (data.dragPoint >= 0 && stroke_) {
    MovePoint(event.pos.y);
    AnnounceWhileDrawing();
    return FollowSession();
  }
  if (stroke_ && strokeView_ >= 0) {
    DabAt(event.pos, event.mods.shift);
    AnnounceWhileDrawing();
    return FollowSession();
  }
}

void KVWtEditor::HarmonicSegment(ui::Point from, ui::Point to) {
  if (!stroke_ || !stroke_->Active()) return;
  const ui::Rect area = WtHarmonicView::Area(WtViewLayout(Bounds()).frame);
  const auto harmonic = [&](ui::Point p) { return HarmonicAt((p.x - area.left) / std::max(area.Width(), 1.0f)); };
  const auto db = [&](ui::Point p) { return HarmonicDbAt((p.y - area.top) / std::max(area.Height(), 1.0f)); };
  stroke_->Harmonics(StrokeLevels(harmonic(from), db(from), harmonic(to), db(to), erasing_), settings_.brushSize);
}

void KVWtEditor::OnMouseUp(const ui::MouseEvent&) {
  stroke_.reset();
  slider_ = strokeView_ = -1;
  views_.Data().dragPoint = -1;
  drawingBars_ = rotating_ = wavePan_ = drawing_ = false;
  scrub_ = Scrub::None;
  lastHarmonic_ = {-1, -1};
  dragHold_.reset();
  // The points stay on the frame that they bent.
  if (session_) pointsCounter_ = session_->EditCounter();
  FollowSession();
}

void KVWtEditor::OnMouseOver(const ui::MouseEvent& event) {
  if (!open_) return;
  // Compared with where the pointer was when the editor last redrew for it.
  const ui::Point before = shownHover_;
  hover_ = event.pos;
  views_.Data().hover = event.pos;
  const WtRegions regions = Regions();
  const WtRegion* region = HitRegion(regions, event.pos);
  const int index = region ? static_cast<int>(region - regions.data()) : -1;
  bool changed = index != tooltipRegion_;
  if (changed) {
    tooltipRegion_ = index;
    SetTooltip(region ? std::string(region->help) : std::string());
  }
  // What follows the pointer: the brush cursor over the two table views, the harmonic readout in Spectrum mode.
  const WtViewLayout views(Bounds());
  const auto overBrushView = [&](ui::Point p) { return views.perspective.Contains(p) || views.top.Contains(p); };
  constexpr float kCursorStep = 2;
  if ((overBrushView(before) || overBrushView(hover_)) &&
      (std::abs(hover_.x - before.x) >= kCursorStep || std::abs(hover_.y - before.y) >= kCursorStep))
    changed = true;
  const ui::Rect harmonics = WtHarmonicView::Area(views.frame);
  if (views_.Data().frameMode == WtFrameMode::Spectrum && (harmonics.Contains(before) || harmonics.Contains(hover_))) {
    const auto readout = [&](ui::Point p) {
      if (!harmonics.Contains(p)) return std::pair{-1, 0.0f};
      const float across = (p.x - harmonics.left) / std::max(harmonics.Width(), 1.0f);
      return std::pair{std::clamp(static_cast<int>(HarmonicAt(across)), 1, 1023),
                       HarmonicDbAt((p.y - harmonics.top) / std::max(harmonics.Height(), 1.0f))};
    };
    constexpr float kDbStep = 0.25f;
    const auto [h0, db0] = readout(before);
    const auto [h1, db1] = readout(hover_);
    if (h0 != h1 || std::abs(db1 - db0) > kDbStep) changed = true;
  }
  if (!changed) return;
  shownHover_ = hover_;
  SetDirty();
}

void KVWtEditor::OnMouseOut() {
  hover_ = shownHover_ = {-1, -1};
  views_.Data().hover = hover_;
  tooltipRegion_ = -1;
  SetDirty();
}

bool KVWtEditor::OnWheel(const ui::WheelEvent& event) {
  if (!open_ || !session_) return false;
  const WtViewLayout views(Bounds());
  WtViewData& data = views_.Data();
  if (views.perspective.Contains(event.pos)) {
    constexpr float kZoomPerNotch = 0.09f, kMinZoom = 0.45f, kMaxZoom = 2.6f;
    data.viewZoom = std::clamp(data.viewZoom * (1 + kZoomPerNotch * event.delta), kMinZoom, kMaxZoom);
  } else if (views.strip.Contains(event.pos)) {
    SelectFrame(session_->Scope().selFrame + (event.delta > 0 ? 1 : -1));
  } else if (views.frame.Contains(event.pos) && data.frameMode != WtFrameMode::Spectrum) {
    const WtWavePlot plot(views.frame, data.waveZoom, data.waveScroll);
    ZoomWavePlot(data.waveZoom, data.waveScroll, (event.pos.x - plot.plot.left) / std::max(1.0f, plot.plot.Width()),
                 event.delta);
  } else {
    return false;
  }
  SetDirty();
  return true;
}

void KVWtEditor::OnDrop(std::span<const std::string> paths, ui::Point) {
  if (!open_) return;
  for (const std::string& path : paths)
    if (IsImagePath(path) || IsAudioPath(path)) return ImportFile(path);
}

// ---- Drawing

std::string KVWtEditor::StatusText() const {
  if (!session_) return {};
  if (stroke_ && stroke_->OnLayer() && session_->Selected()) {
    constexpr std::size_t kMaxNameCharacters = 63;
    std::string name = LayerDisplayName(*session_->Selected());
    // Cut at a character, not inside one.
    std::size_t characters = 0, at = 0;
    for (; at < name.size(); ++at)
      if ((static_cast<unsigned char>(name[at]) & 0xC0) != 0x80 && ++characters > kMaxNameCharacters) break;
    return "EDITING LAYER: " + name.substr(0, at);
  }
  if (session_->Notice() != WtNotice::None) return "\u2022 " + session_->NoticeText();
  // The table is edited, but the oscillator plays something else.
  const int osc = session_->EditOsc();
  const ParamEdits* params = Context().Links().params;
  if (!params || !tables_->IsEditorLive(osc)) return {};
  const int source = params->Index(kOscIds.source[osc]), wave = params->Index(kOscIds.wave[osc]);
  const std::string name = "Not playing: OSC " + std::to_string(osc + 1);
  constexpr std::string_view kHint = ". Edit to play this table, or Load from OSC.";
  if (source == 1 || source == 3 || source == 5) return "\u2022 " + name + " plays a sample" + std::string(kHint);
  if (wave == kEditorLiveWave) return {};
  WavetableLibrary* library = Context().Links().wavetables;
  const std::string waveName = library ? library->NameAt(wave) : "Wave " + std::to_string(wave);
  return "\u2022 " + name + " is set to " + waveName + std::string(kHint);
}

void KVWtEditor::DrawHeader(ui::Canvas& canvas, const WtRegions& regions) const {
  const ui::Rect b = Bounds();
  canvas.FillRect({b.left, b.top, b.right, b.top + 40}, ui::Rgb(30, 33, 41));
  canvas.Line({b.left, b.top + 40}, {b.right, b.top + 40}, ui::Rgb(60, 66, 80), 1);
  canvas.Text("WAVETABLE EDITOR", {b.left + 14, b.top, b.left + 170, b.top + 40},
              {14, ui::Rgb(220, 226, 236), ui::Align::Left, ui::VAlign::Middle, ui::Font::Bold});
  const ui::Rect status{b.left + 684, b.top + 4, b.right - 396, b.top + 36};
  const bool editingLayer = stroke_ && stroke_->OnLayer();
  const std::string text = StatusText();
  // A long layer name or wave name shrinks the line until it fits; only below a legible size is it cut.
  constexpr float kSmallest = 7;
  const float largest = editingLayer ? 12 : 10, width = ui::TextWidth(text, largest);
  const float size = width > status.Width() ? std::max(kSmallest, largest * status.Width() / width) : largest;
  canvas.Text(ui::Ellipsized(text, status.Width(), size), status,
              {size, editingLayer ? ui::Rgb(120, 200, 255) : ui::Rgb(255, 200, 110), ui::Align::Centre,
               ui::VAlign::Middle, ui::Font::Regular, true});
  (void)regions;
}

void KVWtEditor::Draw(ui::Canvas& canvas) const {
  if (!open_ || !session_) return;
  auto& self = const_cast<KVWtEditor&>(*this);
  const WtRegions regions = self.Regions();
  const ui::Rect b = Bounds();
  canvas.FillRect(b, ui::Rgb(20, 22, 28));
  DrawHeader(canvas, regions);
  views_.Draw(canvas, b);
  const ui::Rect panel{b.right - 310, b.top + 50, b.right - 10, b.bottom - 10};
  canvas.FillRoundRect(panel, 5, ui::Rgb(27, 30, 37));
  canvas.StrokeRoundRect(panel, 5, ui::Rgb(60, 66, 80), 1);
  const WtPageContext page{self, *self.session_, self.settings_, b, hover_};
  switch (settings_.page) {
    case WtEditorPage::Generate: WtGeneratePage::Draw(canvas, page); break;
    case WtEditorPage::Layers: WtLayersPage::Draw(canvas, page); break;
    case WtEditorPage::Sculpt: WtSculptPage::Draw(canvas, page); break;
    case WtEditorPage::Image: WtImagePage::Draw(canvas, page); break;
    case WtEditorPage::Harmonics: WtHarmonicsPage::Draw(canvas, page); break;
    default:
      canvas.Text("This page is not built yet.",
                  {page.ColumnLeft(), page.PagesTop() + 120, page.ColumnRight(), page.PagesTop() + 140},
                  {10, ui::Rgb(120, 126, 138)});
      break;
  }
  WtTablePanel::Draw(canvas, page, page.PagesTop() + PageHeight(settings_.page));
  for (const WtRegion& region : regions) DrawRegion(canvas, region, region.rect.Contains(hover_));
  DrawBrushCursor(canvas);
}

// Where a dab would land and how far it would reach: in the top view along its axes, in the perspective view as large
// as the brush looks at the view's zoom.
void KVWtEditor::DrawBrushCursor(ui::Canvas& canvas) const {
  if (rotating_ || scrub_ != Scrub::None) return;
  const WtViewLayout views(Bounds());
  const int view = strokeView_ >= 0                     ? strokeView_
                   : views.perspective.Contains(hover_) ? 0
                   : views.top.Contains(hover_)         ? 1
                                                        : -1;
  if (view < 0) return;
  const ui::Rect rect = view == 0 ? views.perspective : views.top;
  float halfWidth = 0, halfHeight = 0;
  if (view == 1) {
    const ui::Rect inner = rect.Inset(10);
    halfWidth = inner.Width() * BrushSampleRadius(settings_.brushSize) / kWtFrameSize / 2;
    halfHeight = inner.Height() * BrushFrameRadius(settings_.brushSize) / kWtFrames;
  } else {
    halfWidth = std::min(rect.Width(), rect.Height()) * 0.44f * views_.Data().viewZoom *
                BrushSampleRadius(settings_.brushSize) * 2 / kWtFrameSize;
    halfHeight = 0.75f * halfWidth;
  }
  halfWidth = std::max(4.0f, halfWidth);
  halfHeight = std::max(3.0f, halfHeight);
  const auto clip = canvas.Clip(rect);
  const ui::Rect spot = ui::Rect::Around(hover_, 2 * halfWidth, 2 * halfHeight);
  const auto alpha = static_cast<uint8_t>(settings_.brushStrength * 110 + 30);
  canvas.FillEllipse(spot, ui::Rgba(255, 255, 255, alpha / 3));
  canvas.StrokeEllipse(spot, ui::Rgba(255, 255, 255, alpha), 1.4f);
  canvas.FillRect(ui::Rect::Around(hover_, 3, 3), ui::Rgb(255, 255, 255));
}

}  // namespace editor
