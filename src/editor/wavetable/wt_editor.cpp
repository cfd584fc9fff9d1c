#include "editor/wavetable/wt_editor.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "editor/links/param_edits.h"
#include "editor/widgets/dropdown.h"
#include "files/library/wavetable_library.h"
#include "files/wavetables/image_wavetable.h"
#include "files/wavetables/wavetable_file.h"
#include "model/params/param_families.h"
#include "model/wavetable/builtin_waves.h"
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
  slider_ = -1;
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
  const FrameScope& scope = session_->Scope();
  data.selFrame = scope.selFrame;
  data.rangeStart = scope.rangeStart;
  data.rangeEnd = scope.rangeEnd;
  data.rangeShown = scope.mode != FrameRangeMode::All;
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
  WtViewData& data = views_.Data();
  for (int j = 0; j < 2; ++j) {
    const float left = views.frame.left + 8 + 78.0f * static_cast<float>(j) + 60;
    regions.push_back({{left, views.frame.top + 6, left + 74, views.frame.top + 24},
                       j == 0 ? "Wave" : "Spectrum",
                       "Shows the selected frame as a wave, or as harmonics to draw.",
                       [this, &data, j] {
                         data.spectrum = j == 1;
                         SetDirty();
                       },
                       WtRegionLook::Toggle,
                       data.spectrum == (j == 1)});
  }
  return regions;
}

void KVWtEditor::SelectFrame(int frame) {
  if (!session_) return;
  session_->Scope().selFrame = std::clamp(frame, 0, kWtFrames - 1);
  FollowSession();
}

void KVWtEditor::SetPage(WtEditorPage page) {
  settings_.page = page;
  SetDirty();
}

// ---- Files and the oscillator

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
  ui::ChooseFileToOpen(*this, {.title = "Load Wavetable", .extensions = {"wav", "wt", "flac", "mp3"}},
                       [this](const std::string& path) { ImportFile(path); });
}

void KVWtEditor::PromptSaveWavetable() {
  if (!session_) return;
  session_->EnsureOscTable();
  ui::ChooseFileToSave(*this, {.title = "Save Wavetable", .name = "Ostralune_WT.wav", .extensions = {"wav"}},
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
  DropdownList::Open(
      Context(), {.anchor = {Bounds().right - 386, Bounds().top + 8, Bounds().right - 256, Bounds().top + 32},
                  .labels = {"Import as Wavetable", "Vocode", "Pitch Splice"},
                  .current = 0,
                  .choose = [this, osc, path](int row) {
                    const auto conversion = static_cast<WavetableConversion>(row);
                    if (!session_->ApplyImportedTable(
                            [&] { return static_cast<bool>(tables_->ConvertAudioToWavetable(osc, path, conversion)); }))
                      ui::ShowMessage(*this, std::string(kTitle), std::string(kLoadError));
                    FollowSession();
                  }});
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
  DropdownList::Open(Context(), {.anchor = anchor,
                                 .labels = std::move(labels),
                                 .current = static_cast<int>(session_->Selected()->blend),
                                 .choose = [this](int row) {
                                   session_->SetLayerBlend(static_cast<LayerBlend>(row));
                                   FollowSession();
                                 }});
}

void KVWtEditor::ShowRangeModeList(const ui::Rect& anchor) {
  if (!session_) return;
  DropdownList::Open(Context(), {.anchor = anchor,
                                 .labels = {"All", "Inside", "Outside", "Selected"},
                                 .current = static_cast<int>(session_->Scope().mode),
                                 .choose = [this](int row) {
                                   session_->Scope().mode = static_cast<FrameRangeMode>(row);
                                   FollowSession();
                                 }});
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
    table = RenderMeshToTable(mesh, view, generator.scan == GenScan::Polar ? MeshMode::Slice : MeshMode::Depth,
                              generator.framePositions);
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
  DropdownList::Open(Context(), {.anchor = anchor,
                                 .labels = std::move(labels),
                                 .current = settings_.useObjMesh ? kBuiltinMeshes : settings_.meshIndex,
                                 .choose = [this](int row) {
                                   settings_.useObjMesh = row == kBuiltinMeshes;
                                   if (row < kBuiltinMeshes) settings_.meshIndex = row;
                                   SetDirty();
                                 }});
}

void KVWtEditor::PromptLoadObj() {
  ui::ChooseFileToOpen(*this, {.title = "Load OBJ", .extensions = {"obj"}}, [this](const std::string& path) {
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
  ui::ChooseFileToOpen(*this, {.title = "Load Image", .extensions = {"png", "jpg", "jpeg", "bmp", "gif", "svg"}},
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
  const WtViewLayout views(Bounds());
  // The brush paints in the top view; a right drag there, or any drag along the side view, picks the frame.
  if (views.top.Contains(event.pos) && event.IsLeft()) {
    stroke_ = std::make_unique<WtEditSession::Stroke>(*session_);
    lastLiveMs_ = NowMs();
    DabAt(event.pos, event.mods.shift);
    return FollowSession();
  }
  if (views.top.Contains(event.pos) || views.overview.Contains(event.pos)) {
    scrubbing_ = true;
    return OnMouseDrag(event);
  }
  // In the Spectrum view a drag draws harmonic levels, or erases them with the right button.
  if (views_.Data().spectrum && WtHarmonicView::Area(views.frame).Contains(event.pos)) {
    stroke_ = std::make_unique<WtEditSession::Stroke>(*session_);
    erasing_ = event.IsRight();
    lastHarmonic_ = event.pos;
    lastLiveMs_ = NowMs();
    HarmonicSegment(event.pos, event.pos);
    return FollowSession();
  }
  // The perspective view turns under a drag.
  if (views.perspective.Contains(event.pos)) {
    rotating_ = true;
    return;
  }
  if (views.stripLeft.Contains(event.pos)) return SelectFrame(session_->Scope().selFrame - WtViewLayout::kStripCells);
  if (views.stripRight.Contains(event.pos)) return SelectFrame(session_->Scope().selFrame + WtViewLayout::kStripCells);
  for (int k = 0; k < WtViewLayout::kStripCells; ++k)
    if (views.StripCell(k).Contains(event.pos))
      return SelectFrame(WtFrameStrip::FirstFrame(session_->Scope().selFrame) + k);

  const WtRegions regions = Regions();
  const WtRegion* region = HitRegion(regions, event.pos);
  if (!region) return FollowSession();
  if (region->slider == WtHarmonicsPage::kBarsSlider && event.IsLeft()) {
    drawingBars_ = true;
    return SetHarmonicBar(event.pos);
  }
  if (region->slider >= 0 && event.IsLeft()) {
    if (region->enabled) StartSlider(region->slider, region->rect, event.pos.x);
    return FollowSession();
  }
  if (!region->enabled || !region->action) return FollowSession();
  region->action();
  // A right click on a layer row selects the layer and opens its menu.
  if (event.IsRight() && region->layer >= 0) ShowLayerMenu(event.pos);
  FollowSession();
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
  if (slider_ >= 0) return SetSliderFromX(slider_, sliderRect_, event.pos.x);
  if (drawingBars_) return SetHarmonicBar(event.pos);
  if (rotating_) {
    constexpr float kRadiansPerPixel = 0.01f, kPi = 3.14159265f;
    WtViewData& data = views_.Data();
    data.viewYaw = std::remainder(data.viewYaw + event.delta.x * kRadiansPerPixel, 2 * kPi);
    data.viewPitch = std::clamp(data.viewPitch + event.delta.y * kRadiansPerPixel, -kPi / 2, kPi / 2);
    return SetDirty();
  }
  if (stroke_) {
    if (views_.Data().spectrum && WtHarmonicView::Area(WtViewLayout(Bounds()).frame).Contains(event.pressPos)) {
      HarmonicSegment(lastHarmonic_, event.pos);
      lastHarmonic_ = event.pos;
    } else {
      DabAt(event.pos, event.mods.shift);
    }
    // The oscillator follows the stroke now and then; the stroke stays one edit until the release.
    if (const int64_t now = NowMs(); now - lastLiveMs_ >= kLiveAnnounceMs && stroke_->Active()) {
      lastLiveMs_ = now;
      session_->AnnounceLive();
    }
    return FollowSession();
  }
  if (!scrubbing_) return;
  const WtViewLayout views(Bounds());
  if (views.top.Contains(event.pressPos)) SelectFrame(WtTopView::FrameAt(views.top, event.pos.y));
  if (views.overview.Contains(event.pressPos)) SelectFrame(WtOverview::FrameAt(views.overview, event.pos.x));
}

void KVWtEditor::DabAt(ui::Point pos, bool invert) {
  if (!stroke_ || !stroke_->Active()) return;
  const ui::Rect inner = WtViewLayout(Bounds()).top.Inset(10);
  const float across = std::clamp((pos.x - inner.left) / inner.Width(), 0.0f, 1.0f);
  const int frame = WtTopView::FrameAt(WtViewLayout(Bounds()).top, pos.y);
  stroke_->Dab(frame, static_cast<int>(across * (kWtFrameSize - 1) + 0.5f),
               {settings_.brushMode, settings_.brushSize, settings_.brushStrength, invert});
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
  slider_ = -1;
  scrubbing_ = drawingBars_ = rotating_ = false;
  dragHold_.reset();
  FollowSession();
}

void KVWtEditor::OnMouseOver(const ui::MouseEvent& event) {
  if (!open_) return;
  hover_ = event.pos;
  const WtRegions regions = Regions();
  const WtRegion* region = HitRegion(regions, event.pos);
  const int index = region ? static_cast<int>(region - regions.data()) : -1;
  if (index != tooltipRegion_) {
    tooltipRegion_ = index;
    SetTooltip(region ? std::string(region->help) : std::string());
  }
  SetDirty();
}

void KVWtEditor::OnMouseOut() {
  hover_ = {-1, -1};
  tooltipRegion_ = -1;
  SetDirty();
}

bool KVWtEditor::OnWheel(const ui::WheelEvent& event) {
  if (!open_ || !WtViewLayout(Bounds()).perspective.Contains(event.pos)) return false;
  constexpr float kZoomPerNotch = 1.1f, kMinZoom = 0.45f, kMaxZoom = 2.6f;
  WtViewData& data = views_.Data();
  data.viewZoom = std::clamp(data.viewZoom * std::pow(kZoomPerNotch, event.delta), kMinZoom, kMaxZoom);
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
  canvas.Text(StatusText(), {b.left + 684, b.top + 4, b.right - 396, b.top + 36},
              {10, ui::Rgb(255, 200, 110), ui::Align::Centre});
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
  const WtPageContext page{self, *self.session_, self.settings_, b};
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

// Where a dab would land and how far it would reach.
void KVWtEditor::DrawBrushCursor(ui::Canvas& canvas) const {
  const ui::Rect top = WtViewLayout(Bounds()).top;
  if (!top.Contains(hover_) || scrubbing_) return;
  const ui::Rect inner = top.Inset(10);
  const float halfWidth = std::max(4.0f, inner.Width() * BrushSampleRadius(settings_.brushSize) / kWtFrameSize);
  const float halfHeight = std::max(3.0f, inner.Height() * BrushFrameRadius(settings_.brushSize) / kWtFrames);
  const ui::Rect spot = ui::Rect::Around(hover_, 2 * halfWidth, 2 * halfHeight);
  const auto alpha = static_cast<uint8_t>(settings_.brushStrength * 110 + 30);
  canvas.FillEllipse(spot, ui::Rgba(255, 255, 255, alpha / 3));
  canvas.StrokeEllipse(spot, ui::Rgba(255, 255, 255, alpha), 1.4f);
  canvas.FillRect(ui::Rect::Around(hover_, 3, 3), ui::Rgb(255, 255, 255));
}

}  // namespace editor
