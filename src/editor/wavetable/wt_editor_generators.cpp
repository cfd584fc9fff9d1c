/*
 * Makes wavetables from the generator, mesh and harmonics settings and lets the user pick the
 * meshes. ApplyGenerator renders a mesh or runs another generator, then hands the result to the
 * session as a new layer or onto the table. The meshes_ array is shared by the lists, labels and
 * rendering: slots below kBuiltinMeshes are built when first needed, and slot kBuiltinMeshes holds
 * the loaded OBJ. Choosing a mesh changes settings alone; the table follows when ApplyGenerator
 * runs.
 */
#include "editor/wavetable/wt_editor.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "base/text.h"
#include "model/wavetable/wt_harmonics.h"
#include "platform/files.h"
#include "ui/dialogs/choosers.h"
#include "ui/dialogs/message.h"

namespace editor {

/// The longest file name that the mesh list shows, in bytes; a letter that would end past them is left out whole.
constexpr size_t kMaxObjNameBytes = 59;

void KVWtEditor::ApplyGenerator() {
  if (!session_) return;
  const FrameScope& scope = session_->Scope();
  // A copy, so that the frame positions worked out for this run do not end up in the stored
  // settings.
  WtGeneratorSettings generator = settings_.generator;
  generator.framePositions = GenFramePositions(scope.mode == FrameRangeMode::Inside, scope.rangeStart, scope.rangeEnd);
  std::vector<float> table;
  if (generator.generator == WtGenerator::Mesh) {
    // Held by reference so that a built-in mesh built below stays in its slot for later runs. The
    // OBJ slot is used when it is both chosen and filled.
    MeshRec& mesh = settings_.useObjMesh && !meshes_[kBuiltinMeshes].IsEmpty() ? meshes_[kBuiltinMeshes]
                                                                               : meshes_[settings_.meshIndex];
    if (mesh.IsEmpty() && !settings_.useObjMesh) mesh = BuildBuiltinMesh(settings_.meshIndex);
    // A mesh without triangles makes nothing, and no undo step.
    if (mesh.IsEmpty()) return;
    MeshView view{};
    for (int k = 0; k < kGenParamsPerGenerator; ++k) view[static_cast<std::size_t>(k)] = generator.Param(k);
    // Polar scan cuts the mesh into slices; the other scan settings render depth.
    const MeshMode mode = generator.scan == GenScan::Polar ? MeshMode::Slice : MeshMode::Depth;
    table = RenderMeshToTable(mesh, view, mode, generator.framePositions);
    if (settings_.morphToB) {
      MeshRec& b = meshes_[static_cast<std::size_t>(std::clamp(settings_.morphB, 0, kBuiltinMeshes - 1))];
      if (b.IsEmpty()) b = BuildBuiltinMesh(settings_.morphB);
      // The second mesh is rendered with the same view, mode and frame positions, so the frames of
      // both tables correspond one to one.
      MorphFramesTowards(table, RenderMeshToTable(b, view, mode, generator.framePositions));
    }
  } else {
    table = GenerateWavetable(generator);
  }
  const int carrier = settings_.carrierShape[session_->EditOsc()];
  // Lives until the function returns, so the table, its harmonics and the phase alignment undo
  // together. It is opened after the early returns, which therefore leave no step.
  const WtEditSession::EditBracket oneStep(*session_);
  if (settings_.genTarget == GenTarget::Layer) {
    // An empty mask stands for all frames; the other modes pass the scope's flags.
    std::vector<std::uint8_t> mask = scope.mode == FrameRangeMode::All ? std::vector<std::uint8_t>{} : scope.Flags();
    // A layer refused at the limit leaves every other layer as it was: the harmonics are for the new one only.
    const bool added =
        session_->AddLayer(std::move(table), LayerKind::Generate, carrier, settings_.autoSeam, std::move(mask), 0.95f);
    if (added && settings_.addHarmonics) ApplyHarmonics();
  } else {
    // Overlay passes true here; other targets that are not a layer pass false.
    session_->ApplyTableWithCarrier(table, settings_.genTarget == GenTarget::Overlay, carrier, settings_.brushStrength,
                                    settings_.autoSeam);
    if (settings_.addHarmonics) ApplyHarmonics();
    // Runs last so that it aligns the finished frames, harmonics included. A new layer is not
    // aligned.
    if (settings_.autoAlign) session_->RunTool(WtTool::PhaseAlign);
  }
  FollowSession();
}

// Uses the same test as ApplyGenerator, so the label names the mesh that would be rendered.
std::string KVWtEditor::MeshLabel() const {
  if (settings_.useObjMesh && !meshes_[kBuiltinMeshes].IsEmpty()) return "OBJ: " + objName_;
  return std::string(BuiltinMeshName(settings_.meshIndex));
}

// The row number doubles as the slot in meshes_: built-in meshes come first, and the OBJ row,
// listed once one is loaded, lands on kBuiltinMeshes.
void KVWtEditor::ShowMeshList(const ui::Rect& anchor) {
  std::vector<std::string> labels;
  for (int i = 0; i < kBuiltinMeshes; ++i) labels.emplace_back(BuiltinMeshName(i));
  if (!meshes_[kBuiltinMeshes].IsEmpty()) labels.push_back("OBJ: " + objName_);
  ShowChoiceList(anchor, std::move(labels), settings_.useObjMesh ? kBuiltinMeshes : settings_.meshIndex,
                 [this](int row) {
                   settings_.useObjMesh = row == kBuiltinMeshes;
                   // Choosing the OBJ row keeps meshIndex, so the earlier built-in choice is not
                   // lost.
                   if (row < kBuiltinMeshes) settings_.meshIndex = row;
                 });
}

// Offers the built-in meshes alone; a loaded OBJ cannot be the morph target.
void KVWtEditor::ShowMorphList(const ui::Rect& anchor) {
  std::vector<std::string> labels;
  for (int i = 0; i < kBuiltinMeshes; ++i) labels.emplace_back(BuiltinMeshName(i));
  ShowChoiceList(anchor, std::move(labels), settings_.morphB, [this](int row) { settings_.morphB = row; });
}

std::string KVWtEditor::MeshInfo() const {
  const MeshRec& obj = meshes_[kBuiltinMeshes];
  // Three entries of tris make one triangle, so 36 entries read "12 triangles".
  if (settings_.useObjMesh && !obj.IsEmpty()) return std::to_string(obj.tris.size() / 3) + " triangles";
  return std::string(BuiltinMeshDescription(settings_.meshIndex));
}

namespace {

// The second paragraph of the refusal: what to check.
std::string_view ObjProblem(ObjMeshError error) {
  switch (error) {
    case ObjMeshError::Empty: return "The file is empty.";
    case ObjMeshError::TooLarge: return "The file is larger than 96 MB.";
    case ObjMeshError::NoTriangles:
      return "It holds no face of three or more vertices. Check that it is a Wavefront OBJ mesh with \"v\" and \"f\" "
             "lines.";
    case ObjMeshError::TooManyTriangles: return "It holds more than 400,000 triangles. Reduce the mesh and try again.";
    case ObjMeshError::Unreadable:
    case ObjMeshError::None: break;
  }
  return "Check that the file exists and that you may read it.";
}

}  // namespace

void KVWtEditor::PromptLoadObj() {
  ui::ChooseFileToOpen(
      *this, {.title = "Load OBJ", .folder = LibraryFolder(), .extensions = {"obj"}}, [this](const std::string& path) {
        ObjMeshError error = ObjMeshError::None;
        MeshRec mesh = LoadObjMesh(path, &error);
        // An empty mesh decides that the load failed; the error code only picks the advice.
        if (mesh.IsEmpty())
          return ui::ShowMessage(*this, "3D Mesh",
                                 "Unable to load this OBJ file.\n\n" + std::string(ObjProblem(error)));
        // Replaced after the check, so a failed load keeps the earlier mesh and its name.
        meshes_[kBuiltinMeshes] = std::move(mesh);
        objName_ = std::string(TruncateUtf8(platform::FromPath(platform::ToPath(path).filename()), kMaxObjNameBytes));
        settings_.useObjMesh = true;
        SetDirty();
      });
}

void KVWtEditor::ApplyHarmonics() {
  if (!session_) return;
  const std::vector<float> cycle = HarmonicCycle(settings_.harmLevels);
  // No cycle means nothing to blend, so the table stays untouched.
  if (cycle.empty()) return;
  session_->BlendCycle(cycle, settings_.brushStrength);
  FollowSession();
}

// The horizontal position picks the bar and the height sets its level: in a box 80 high, a pointer
// 20 above the bottom gives 0.25. Positions outside the box are clamped to the end bars and to 0
// or 1, so a drag may leave it.
void KVWtEditor::SetHarmonicBar(ui::Point pos) {
  const ui::Rect box = WtHarmonicsPage::BarsBox({*this, *session_, settings_, Bounds()});
  const int bar =
      std::clamp(static_cast<int>((pos.x - box.left) / box.Width() * kPanelHarmonics), 0, kPanelHarmonics - 1);
  settings_.harmLevels[static_cast<std::size_t>(bar)] = std::clamp((box.bottom - pos.y) / box.Height(), 0.0f, 1.0f);
  // A level set by hand no longer matches a named preset.
  settings_.harmPreset = HarmonicPreset::User;
  SetDirty();
}

void KVWtEditor::RandomizeGenerator() {
  // All generators share one flat array, in blocks of kGenParamsPerGenerator; this is the start of
  // the current one's block.
  const int first = static_cast<int>(settings_.generator.generator) * kGenParamsPerGenerator;
  // Touches just the parameters this generator has. The remainder runs from 0 to 999, so dividing
  // by 999 reaches both 0 and 1.
  for (int k = 0; k < GenParamCount(settings_.generator.generator); ++k)
    settings_.generator.params[static_cast<std::size_t>(first + k)] = static_cast<float>(std::rand() % 1000) / 999;
  ApplyGenerator();
}

}  // namespace editor
