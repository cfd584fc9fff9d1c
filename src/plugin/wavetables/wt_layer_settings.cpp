/*
 * Changes the settings of single layers, and resets a layer or the table beneath the stack. The
 * setters share one order: refuse or return when nothing would change, open the edit, write the
 * value, then composite the stack if the change can be heard. Opening the edit before writing
 * matters, because the undo step needs the state from before. Name and lock do not alter the
 * sound, so they close the edit without compositing.
 */
#include "plugin/wavetables/wt_edit_session.h"

#include <algorithm>

#include "model/wavetable/wt_compositor.h"

namespace {

// Strips spaces only, not tabs, and returns a view into the caller's text; a text of spaces alone
// becomes empty.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

}  // namespace

void WtEditSession::RenameLayer(int index, std::string_view text) {
  WtEditDoc& doc = Doc();
  if (index < 0 || index >= static_cast<int>(doc.layers.size())) return;
  const std::string name(Trimmed(text));
  if (name == doc.layers[index].name) return;
  BeginLayerEdit();
  doc.layers[index].name = name;
  EndEdit();
  Changed();
}

void WtEditSession::SetLayerBlend(LayerBlend mode) {
  if (!CheckLayerEditable(false)) return;
  // The comparison below uses the clamped mode, so a value past the end counts as the last mode
  // and opens no edit if that is already set.
  const auto clamped = static_cast<LayerBlend>(std::clamp(static_cast<int>(mode), 0, kLayerBlendCount - 1));
  WtLayer& layer = Doc().layers[Doc().selectedLayer];
  if (layer.blend == clamped) return;
  BeginLayerEdit();
  layer.blend = clamped;
  RenderLayersToOsc();
}

void WtEditSession::ToggleLayerLock(int index) {
  WtEditDoc& doc = Doc();
  if (index < 0 || index >= static_cast<int>(doc.layers.size())) return;
  BeginLayerEdit();
  doc.layers[index].locked = !doc.layers[index].locked;
  EndEdit();
  Changed();
}

void WtEditSession::ToggleLayerVisible(int index) {
  WtEditDoc& doc = Doc();
  if (index < 0 || index >= static_cast<int>(doc.layers.size())) return;
  BeginLayerEdit();
  doc.layers[index].visible = !doc.layers[index].visible;
  RenderLayersToOsc();
}

// Unlike PrepareSelectedLayer, this never picks a layer itself: without a selection it returns
// false and sets no notice. The lock is tested first, so a locked and hidden layer reports the
// lock.
bool WtEditSession::CheckLayerEditable(bool requireVisible) {
  const WtLayer* layer = Selected();
  if (!layer) return false;
  if (layer->locked) {
    SetNotice(WtNotice::LayerLocked);
    return false;
  }
  if (requireVisible && !layer->visible) {
    SetNotice(WtNotice::LayerHidden);
    return false;
  }
  return true;
}

void WtEditSession::ResetLayerTable(int carrier) {
  EnsureOscTable();
  WtEditDoc& doc = Doc();
  if (doc.HasValidSelection()) {
    WtLayer& layer = doc.layers[doc.selectedLayer];
    if (layer.locked) return SetNotice(WtNotice::LayerLocked);
    BeginLayerEdit();
    // The samples, gain, opacity and mask of the layer stay as they are.
    layer.transform = {};
    layer.visible = true;
    RenderLayersToOsc();
    return EndEdit();
  }
  constexpr float kShapeLevel = 0.55f;
  // Carriers and basic waves number square and triangle the other way round, hence the conversion:
  // carrier 2 is wave type 3. Numbers outside 1 to 3 give the sine, except kNoCarrier, which fill
  // turns into silence.
  const int type = carrier >= 1 && carrier <= 3 ? CarrierWaveType(carrier) : 0;
  // Frames outside the scope keep their samples; the resize only pads a short table with zeros.
  const auto fill = [&](std::vector<float>& table) {
    table.resize(kWtTableSamples, 0.0f);
    for (int f = 0; f < kWtFrames; ++f) {
      if (!scope_.Contains(f)) continue;
      for (int j = 0; j < kWtFrameSize; ++j)
        table[std::size_t{kWtFrameSize} * f + j] = carrier == kNoCarrier ? 0 : kShapeLevel * BasicWaveSample(type, j);
    }
  };
  if (doc.layers.empty()) {
    BeginEdit();
    tables_.EditEditTable(editOsc_, fill);
    return MarkTableChanged();
  }
  // Under layers the shape goes into the table beneath them: filling the composite and keeping it as the base would
  // bake the layers of the frames outside the range into it, and they would sound twice.
  BeginLayerEdit();
  std::vector<float> base = BaseOrTable();
  fill(base);
  doc.baseTable = std::move(base);
  RenderLayersToOsc();
  EndEdit();
}

void WtEditSession::SetLayerMask(MaskAction action) {
  if (!CheckLayerEditable(false)) return;
  WtLayer& layer = Doc().layers[Doc().selectedLayer];
  std::vector<std::uint8_t> mask;
  switch (action) {
    case MaskAction::FromRange:
      if (scope_.mode == FrameRangeMode::All) return SetNotice(WtNotice::MaskNeedsRange);
      mask = BuildLayerFrameMask(layer.transform, scope_.Flags());
      break;
    case MaskAction::Invert:
      // A layer without a mask plays on every frame, so its inverse starts as all zeros and blocks
      // every frame. Inverting that again gives all ones, which is stored as no mask. A mask of 1,
      // 1, 0 would become 0, 0, 1.
      mask.assign(kWtFrames, 0);
      if (layer.mask.size() == kWtFrames)
        for (int f = 0; f < kWtFrames; ++f) mask[f] = layer.mask[f] == 0 ? 1 : 0;
      break;
    case MaskAction::Clear: break;
  }
  // An inverted mask that blocks every frame stays, unlike one that lets every frame through.
  mask = action == MaskAction::Invert && std::ranges::none_of(mask, [](std::uint8_t x) { return x != 0; })
             ? std::move(mask)
             : StoredMask(std::move(mask));
  if (mask == layer.mask) return;
  BeginLayerEdit();
  layer.mask = std::move(mask);
  RenderLayersToOsc();
}

void WtEditSession::SetLayerOpacity(float opacity) {
  if (!Doc().HasValidSelection()) return;
  WtLayer& layer = Doc().layers[Doc().selectedLayer];
  const float value = std::clamp(opacity, 0.0f, 1.0f);
  if (value == layer.opacity) return;
  // pendingOsc_ is negative while no edit is open. Further slider values arriving during an open
  // edit join it instead of starting another undo step.
  if (pendingOsc_ < 0) BeginLayerEdit();
  layer.opacity = value;
  RenderLayersToOsc();
}

void WtEditSession::SetLayerTransform(const LayerTransform& transform) {
  if (!Doc().HasValidSelection()) return;
  WtLayer& layer = Doc().layers[Doc().selectedLayer];
  if (transform == layer.transform) return;
  // As with opacity, a drag that keeps the edit open remains one step.
  if (pendingOsc_ < 0) BeginLayerEdit();
  layer.transform = transform;
  RenderLayersToOsc();
}
