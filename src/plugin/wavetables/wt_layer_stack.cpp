/*
 * Adds, copies, orders, merges and removes layers of the edited oscillator. Each operation checks
 * its limits first, opens the edit before touching the document, changes the stack and the
 * selection together, and then has the sound rebuilt from the base table and the remaining layers.
 * The base table is the sound beneath the stack: the first layer captures it, and merging the
 * bottom layer down writes into it. Index 0 is the bottom layer, and a selection of -1 means the
 * table.
 */
#include "plugin/wavetables/wt_edit_session.h"

#include <algorithm>
#include <cstring>

#include "model/wavetable/wt_compositor.h"

bool WtEditSession::AddLayer(std::vector<float> table, LayerKind kind, int shape, bool seamSmooth,
                             std::vector<std::uint8_t> mask, float gain, std::string name) {
  EnsureOscTable();
  WtEditDoc& doc = Doc();
  if (doc.layers.size() >= kMaxWtLayers) {
    layersPageRequest_ = true;
    SetNotice(WtNotice::LayerLimit);
    return false;
  }
  if (!IsWhole(table)) return false;
  BeginLayerEdit();
  // Only the first layer captures the base. Later the edit table holds the composite, and taking
  // that as the base would make the existing layers sound twice.
  if (doc.layers.empty()) doc.baseTable = CopyTable();
  for (int f = 0; f < kWtFrames; ++f) {
    const std::span<float> frame = std::span(table).subspan(std::size_t{kWtFrameSize} * f, kWtFrameSize);
    // The carrier is multiplied into the samples here; the layer remembers the shape only for its
    // name.
    if (shape >= 0 && shape < kNoCarrier)
      for (int i = 0; i < kWtFrameSize; ++i) frame[i] *= BasicWaveSample(CarrierWaveType(shape), i);
    // The seam is smoothed after the carrier, which changes the samples at both ends of the frame.
    if (seamSmooth) SmoothFrameSeam(frame);
  }
  WtLayer layer;
  layer.table = std::move(table);
  layer.kind = kind;
  layer.nameShape = shape;
  layer.gain = gain;
  // A mask of the wrong length is dropped, and the layer then plays on every frame.
  layer.mask = mask.size() == kWtFrames ? std::move(mask) : std::vector<std::uint8_t>{};
  layer.id = tables_.TakeLayerId();
  // The number is the stack size plus one, so it can repeat: after deleting the second of three
  // layers, the next one is numbered 3 again. The id is what tells layers apart.
  layer.name = (name.empty() ? LayerKindName(kind, shape) : name) + " " + std::to_string(doc.layers.size() + 1);
  doc.layers.push_back(std::move(layer));
  doc.selectedLayer = static_cast<int>(doc.layers.size()) - 1;
  layersPageRequest_ = true;
  RenderLayersToOsc();
  return true;
}

void WtEditSession::PasteAsLayer() {
  if (copyFrameCount_ == 0) return SetNotice(WtNotice::NothingToPaste);
  EnsureOscTable();
  if (Doc().layers.size() >= kMaxWtLayers) {
    layersPageRequest_ = true;
    return SetNotice(WtNotice::LayerLimit);
  }
  std::vector<float> table(kWtTableSamples, 0.0f);
  std::vector<std::uint8_t> mask(kWtFrames, 0);
  const int start = std::clamp(scope_.selFrame, 0, kWtFrames - 1);
  bool placed = false;
  // Frames that would run past the end of the table are cut off: starting three frames before the
  // end, only three of eight are pasted.
  for (int j = 0; j < std::min(kWtFrames - start, copyFrameCount_); ++j) {
    // A frame outside the scope is skipped together with its source frame, so the rest keep their
    // spacing. When no frame is placed, no layer is added.
    if (!scope_.Contains(start + j)) continue;
    std::copy_n(copyFrames_.begin() + std::ptrdiff_t{kWtFrameSize} * j, kWtFrameSize,
                table.begin() + std::ptrdiff_t{kWtFrameSize} * (start + j));
    mask[start + j] = 1;
    placed = true;
  }
  if (placed) AddLayer(std::move(table), LayerKind::Paste, kNoCarrier, false, std::move(mask), 1.0f, "Paste");
}

void WtEditSession::DuplicateLayer() {
  WtEditDoc& doc = Doc();
  if (!doc.HasValidSelection()) return;
  if (doc.layers.size() >= kMaxWtLayers) return SetNotice(WtNotice::LayerLimit);
  BeginLayerEdit();
  WtLayer copy = doc.layers[doc.selectedLayer];
  // Snapshots match layers by id, so the copy needs one of its own.
  copy.id = tables_.TakeLayerId();
  copy.name = LayerDisplayName(copy) + " copy";
  doc.layers.insert(doc.layers.begin() + doc.selectedLayer + 1, std::move(copy));
  ++doc.selectedLayer;
  RenderLayersToOsc();
}

void WtEditSession::DeleteLayer() {
  WtEditDoc& doc = Doc();
  if (!doc.HasValidSelection()) return;
  BeginLayerEdit();
  doc.layers.erase(doc.layers.begin() + doc.selectedLayer);
  // Deleting the top of three layers moves the selection from 2 to 1; deleting the only layer
  // leaves -1.
  if (doc.selectedLayer >= static_cast<int>(doc.layers.size()))
    doc.selectedLayer = static_cast<int>(doc.layers.size()) - 1;
  RestoreBaseTable();
}

void WtEditSession::ClearLayers() {
  WtEditDoc& doc = Doc();
  if (doc.layers.empty()) return;
  BeginLayerEdit();
  doc.layers.clear();
  doc.selectedLayer = -1;
  RestoreBaseTable();
}

void WtEditSession::MoveLayer(int direction) {
  WtEditDoc& doc = Doc();
  if (!doc.HasValidSelection()) return;
  // Any direction that is not positive, zero included, moves the layer down.
  const int target = doc.selectedLayer + (direction > 0 ? 1 : -1);
  if (target < 0 || target >= static_cast<int>(doc.layers.size())) return;
  BeginLayerEdit();
  std::swap(doc.layers[doc.selectedLayer], doc.layers[target]);
  doc.selectedLayer = target;
  RenderLayersToOsc();
}

WtLayer WtEditSession::MakeMergedLayer(std::vector<float> result, const std::vector<float>& before, std::string name) {
  WtLayer layer;
  layer.kind = LayerKind::Merged;
  layer.gain = 1.0f;
  layer.id = tables_.TakeLayerId();
  layer.name = std::move(name);
  std::vector<std::uint8_t> mask(kWtFrames, 0);
  // A frame is marked only where its bytes differ from the sound beneath, so the merged layer
  // stays off frames that the merge left alone. If the sizes differ, every frame is marked and
  // before is not read.
  for (int f = 0; f < kWtFrames; ++f)
    mask[f] =
        before.size() != result.size() || std::memcmp(result.data() + std::size_t{kWtFrameSize} * f,
                                                      before.data() + std::size_t{kWtFrameSize} * f, kWtFrameBytes) != 0
            ? 1
            : 0;
  layer.mask = StoredMask(std::move(mask));
  // The table is moved last, because the mask above is computed from it.
  layer.table = std::move(result);
  return layer;
}

void WtEditSession::MergeDown() {
  WtEditDoc& doc = Doc();
  if (!doc.HasValidSelection()) return;
  const int a = doc.selectedLayer;
  const WtLayer& top = doc.layers[a];
  // The bottom layer has none below it; it merges into the base table instead.
  const WtLayer* below = a > 0 ? &doc.layers[a - 1] : nullptr;
  if (!top.visible || (below && !below->visible)) return SetNotice(WtNotice::MergeDownHidden);
  if (top.locked || (below && below->locked)) return SetNotice(WtNotice::MergeLocked);
  EnsureOscTable();
  BeginLayerEdit();
  std::vector<float> base = BaseOrTable();
  if (a > 0) {
    // The end index is exclusive. With layer 3 selected, base takes layers 0 and 1, and merged
    // then adds 2 and 3. The result replaces layer 2, layer 3 is erased, and index 2 is selected.
    CompositeLayers(base, doc.layers, 0, a - 1);
    std::vector<float> merged = base;
    CompositeLayers(merged, doc.layers, a - 1, a + 1);
    WtLayer layer = MakeMergedLayer(std::move(merged), base, LayerDisplayName(doc.layers[a - 1]));
    doc.layers[a - 1] = std::move(layer);
    doc.layers.erase(doc.layers.begin() + a);
    doc.selectedLayer = a - 1;
    RenderLayersToOsc();
    return;
  }
  CompositeLayers(base, doc.layers, 0, 1);
  doc.baseTable = std::move(base);
  doc.layers.erase(doc.layers.begin());
  // The layer that was second is now at index 0 and becomes the selection.
  doc.selectedLayer = doc.layers.empty() ? -1 : 0;
  RestoreBaseTable();
}

void WtEditSession::MergeLayers() {
  WtEditDoc& doc = Doc();
  if (CountVisibleLayers() < 2) return SetNotice(WtNotice::MergeVisibleTooFew);
  // A locked layer blocks the merge only if it is visible; hidden ones are kept as they are.
  if (std::ranges::any_of(doc.layers, [](const WtLayer& layer) { return layer.visible && layer.locked; }))
    return SetNotice(WtNotice::MergeLocked);
  BeginLayerEdit();
  const std::vector<float> base = BaseOrTable();
  std::vector<float> composite = base;
  CompositeLayers(composite, doc.layers, 0, static_cast<int>(doc.layers.size()));
  WtLayer merged = MakeMergedLayer(std::move(composite), base, "Merged");
  std::vector<WtLayer> stack;
  int topVisible = -1;
  for (std::size_t i = 0; i < doc.layers.size(); ++i)
    if (doc.layers[i].visible) topVisible = static_cast<int>(i);
  for (std::size_t i = 0; i < doc.layers.size(); ++i) {
    // The merged layer takes the place of the topmost visible one, and hidden layers keep their
    // order around it. From bottom to top, visible, hidden, visible, hidden becomes hidden,
    // merged, hidden, with index 1 selected.
    if (static_cast<int>(i) == topVisible) {
      doc.selectedLayer = static_cast<int>(stack.size());
      stack.push_back(std::move(merged));
    } else if (!doc.layers[i].visible) {
      stack.push_back(std::move(doc.layers[i]));
    }
  }
  doc.layers = std::move(stack);
  RenderLayersToOsc();
}

void WtEditSession::Flatten() {
  if (Doc().layers.empty()) return;
  BeginLayerEdit();
  {
    // The flag is raised for FlattenLayers alone. The inner braces give it back its earlier value
    // before EndEdit closes the step.
    const Raise held(commitHeld_);
    FlattenLayers();
  }
  EndEdit();
}
