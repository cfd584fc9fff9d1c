/*
 * Runs the table tools on the target the document offers: the edit table when there are no layers,
 * otherwise the selected layer's table. RunTool picks the path, EditTableOrLayer prepares gain,
 * carrier and frame scope for a layer, and RunToolOn dispatches to the frame function. Tools and
 * brush strokes both pass PrepareSelectedLayer before they change a layer.
 */
#include "plugin/wavetables/wt_edit_session.h"

#include "model/wavetable/wt_compositor.h"

namespace {

// At or below this gain a layer is not baked, because dividing the gain out again would blow up.
constexpr float kMinBakeGain = 1e-6f;

// The carrier and gain of a layer put into its table and taken out again, so that a tool works on what the layer
// adds to the composite.
void BakeLayer(std::span<float> table, const WtLayer& layer) {
  const bool carrier = layer.carrier >= 0 && layer.carrier < kNoCarrier;
  const int type = CarrierWaveType(layer.carrier);
  const LayerTransform& t = layer.transform;
  for (int f = 0; f < kWtFrames; ++f)
    for (int j = 0; j < kWtFrameSize; ++j) {
      // The carrier is read at the index that the layer's transform gives for this sample, not at
      // j itself.
      const float c = carrier ? BasicWaveSample(type, RotatedSampleIndex(j, f, t.offsetX, t.scale, t.rotate)) : 1;
      table[std::size_t{kWtFrameSize} * f + j] *= layer.gain * c;
    }
}

}  // namespace

void WtEditSession::RunToolOn(WtTool tool, std::span<float> table, const FrameScope& scope, float strength,
                              float layerGain) {
  switch (tool) {
    case WtTool::Interpolate: InterpolateFrames(table, scope); break;
    case WtTool::SpectralMorph: SpectralMorphFrames(table, scope); break;
    // The layer's gain is applied later, so the target is raised beforehand: gain 0.5 gives 1.9,
    // which comes out at 0.95.
    case WtTool::Normalize: NormalizeFrames(table, scope, kTargetPeak / layerGain); break;
    case WtTool::SmoothFrames: SmoothFrames(table, scope, strength); break;
    case WtTool::ReverseFrames: ReverseFrames(table, scope); break;
    case WtTool::Mirror: MirrorFrames(table, scope); break;
    case WtTool::Invert: InvertFrames(table, scope); break;
    case WtTool::LoopBlend: LoopBlend(table, scope); break;
    case WtTool::PhaseAlign: PhaseAlign(table, scope); break;
    case WtTool::SeamBlend: SeamBlend(table, scope); break;
    case WtTool::Clear: ClearFrames(table, scope); break;
  }
}

void WtEditSession::RunTool(WtTool tool, float strength) {
  EnsureOscTable();
  if (!Doc().layers.empty())
    return EditTableOrLayer(IsBakingTool(tool), [&](std::span<float> table, const FrameScope& scope, float gain) {
      RunToolOn(tool, table, scope, strength, gain);
    });
  // Normalize is tried on this copy first; the result is dropped and the tool runs again inside
  // the edit.
  std::vector<float> table = CopyTable();
  // A silent selection is left as it is, without an edit.
  if (tool == WtTool::Normalize && !NormalizeFrames(table, scope_, kTargetPeak)) return;
  BeginEdit();
  tables_.EditEditTable(editOsc_, [&](std::vector<float>& edit) { RunToolOn(tool, edit, scope_, strength, 1.0f); });
  MarkTableChanged();
}

bool WtEditSession::PrepareSelectedLayer() {
  WtEditDoc& doc = Doc();
  if (doc.layers.empty()) return false;
  // Without a valid selection the top layer is taken, index 2 of three.
  if (!doc.HasValidSelection()) doc.selectedLayer = static_cast<int>(doc.layers.size()) - 1;
  EnsureOscTable();
  WtLayer& layer = doc.layers[doc.selectedLayer];
  layer.table.resize(kWtTableSamples, 0.0f);
  if (layer.locked) {
    SetNotice(WtNotice::LayerLocked);
    return false;
  }
  if (!layer.visible) {
    SetNotice(WtNotice::LayerHidden);
    return false;
  }
  return true;
}

void WtEditSession::EditTableOrLayer(bool baking,
                                     const std::function<void(std::span<float>, const FrameScope&, float gain)>& edit) {
  EnsureOscTable();
  if (Doc().layers.empty()) {
    BeginEdit();
    tables_.EditEditTable(editOsc_, [&](std::vector<float>& table) { edit(table, scope_, 1.0f); });
    MarkTableChanged();
    return;
  }
  if (!PrepareSelectedLayer()) return;
  BeginLayerEdit();
  WtLayer& layer = Doc().layers[Doc().selectedLayer];
  FrameScope scope = scope_;
  // The scope counts frames of the composite, so its flags are translated through the transform
  // into frames of the layer's table.
  if (scope_.mode != FrameRangeMode::All) scope.frameMask = BuildLayerFrameMask(layer.transform, scope_.Flags());
  baking = baking && layer.gain > kMinBakeGain;
  if (baking) BakeLayer(layer.table, layer);
  edit(layer.table, scope, baking ? 1.0f : layer.gain);
  if (baking) {
    // Only the gain comes out again. The carrier stays multiplied in and must be switched off, or
    // it would apply twice. With gain 0.5 and a carrier value of 0.5, sample 0.8 bakes to 0.2 and
    // returns to 0.4, which at gain 0.5 adds 0.2 as before.
    for (float& x : layer.table) x /= layer.gain;
    layer.carrier = kNoCarrier;
  }
  RenderLayersToOsc();
  EndEdit();
}

void WtEditSession::CopyRange() {
  EnsureOscTable();
  // With layers this copies their composite, not the selected layer's own samples.
  copyFrames_ = CopyFrameRange(CopyTable(), scope_.rangeStart, scope_.rangeEnd);
  copyFrameCount_ = static_cast<int>(copyFrames_.size() / kWtFrameSize);
  Changed();
}
