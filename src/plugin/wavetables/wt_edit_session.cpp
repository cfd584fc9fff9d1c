#include "plugin/wavetables/wt_edit_session.h"

#include <algorithm>
#include <cstring>

#include "model/wavetable/wt_compositor.h"

namespace {

constexpr float kMinBakeGain = 1e-6f;

bool IsWhole(const std::vector<float>& table) { return table.size() == kWtTableSamples; }

std::vector<std::uint8_t> StoredMask(std::vector<std::uint8_t> mask) {
  if (mask.size() != kWtFrames || std::ranges::all_of(mask, [](std::uint8_t x) { return x != 0; })) return {};
  return mask;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

// The carrier and gain of a layer put into its table and taken out again, so that a tool works on what the layer
// adds to the composite.
void BakeLayer(std::span<float> table, const WtLayer& layer) {
  const bool carrier = layer.carrier >= 0 && layer.carrier < kNoCarrier;
  const int type = CarrierWaveType(layer.carrier);
  const LayerTransform& t = layer.transform;
  for (int f = 0; f < kWtFrames; ++f)
    for (int j = 0; j < kWtFrameSize; ++j) {
      const float c = carrier ? BasicWaveSample(type, RotatedSampleIndex(j, f, t.offsetX, t.scale, t.rotate)) : 1;
      table[std::size_t{kWtFrameSize} * f + j] *= layer.gain * c;
    }
}

}  // namespace

WtEditSession::WtEditSession(OscTables& tables) : tables_(tables) {
  for (int osc = 0; osc < kOscs; ++osc) seenResets_[osc] = tables_.LastEditorNotice(osc).count;
}

void WtEditSession::SetEditOsc(int osc) {
  osc = std::clamp(osc, 0, kOscs - 1);
  if (osc == editOsc_) return;
  EndEdit();
  editOsc_ = osc;
  Changed();
}

std::vector<float> WtEditSession::CopyTable() const {
  std::vector<float> copy;
  tables_.EditEditTable(editOsc_, [&](std::vector<float>& table) { copy = table; });
  return copy;
}

void WtEditSession::Open(int osc) {
  FollowPluginResets();
  SetEditOsc(osc);
  bool filled = false;
  tables_.EditEditTable(editOsc_, [&](std::vector<float>& table) { filled = !table.empty(); });
  if (filled && !tables_.IsEditorLive(editOsc_) && Doc().layers.empty()) {
    std::vector<float> playing = tables_.ReadPlayingTable(editOsc_);
    tables_.EditEditTable(editOsc_, [&](std::vector<float>& table) { table = std::move(playing); });
  }
  EnsureOscTable();
  Changed();
}

void WtEditSession::EnsureOscTable() {
  bool whole = false;
  tables_.EditEditTable(editOsc_, [&](std::vector<float>& table) { whole = IsWhole(table); });
  if (whole) return;
  std::vector<float> playing = tables_.ReadPlayingTable(editOsc_);
  tables_.EditEditTable(editOsc_, [&](std::vector<float>& table) {
    if (!IsWhole(table)) table = std::move(playing);
  });
  Changed();
}

std::vector<float> WtEditSession::Table() const { return CopyTable(); }
const std::vector<WtLayer>& WtEditSession::Layers() const { return Doc().layers; }
int WtEditSession::SelectedLayer() const { return Doc().selectedLayer; }

const WtLayer* WtEditSession::Selected() const {
  return Doc().HasValidSelection() ? &Doc().layers[static_cast<std::size_t>(Doc().selectedLayer)] : nullptr;
}

int WtEditSession::CountVisibleLayers() const {
  return static_cast<int>(std::ranges::count_if(Doc().layers, [](const WtLayer& layer) { return layer.visible; }));
}

void WtEditSession::SelectLayer(int index) {
  Doc().selectedLayer = index >= 0 && index < static_cast<int>(Doc().layers.size()) ? index : -1;
  Changed();
}

// ---- The edit bracket

WtUndoStep WtEditSession::TakeSnapshot(int osc) {
  const WtUndoStep& last = history_.LastSnapshot(osc);
  WtUndoStep step;
  tables_.EditEditTable(osc, [&](std::vector<float>& table) {
    step.tableFrames = EncodeSnapshotFrames(table, last.tableFrames, step.byteSize);
  });
  const WtEditDoc& doc = tables_.Doc(osc);
  step.baseFrames = EncodeSnapshotFrames(doc.baseTable, last.baseFrames, step.byteSize);
  for (std::size_t i = 0; i < doc.layers.size(); ++i) {
    const WtLayer& layer = doc.layers[i];
    const WtLayerStep* previous = MatchingLayer(last, layer.id, i);
    step.layers.push_back(
        {layer, EncodeSnapshotFrames(layer.table, previous ? previous->frames : WtFrames{}, step.byteSize)});
  }
  step.selectedLayer = doc.selectedLayer;
  history_.LastSnapshot(osc) = step;
  return step;
}

void WtEditSession::RestoreSnapshot(int osc, const WtUndoStep& step) {
  std::vector<float> table = DecodeFrames(step.tableFrames);
  tables_.EditEditTable(osc, [&](std::vector<float>& edit) { edit = std::move(table); });
  WtEditDoc& doc = tables_.Doc(osc);
  doc.layers.clear();
  for (const WtLayerStep& saved : step.layers) {
    WtLayer layer;
    static_cast<WtLayerSettings&>(layer) = saved.settings;
    layer.table = DecodeFrames(saved.frames);
    doc.layers.push_back(std::move(layer));
  }
  doc.baseTable = DecodeFrames(step.baseFrames);
  doc.selectedLayer = step.selectedLayer;
  history_.LastSnapshot(osc) = step;
}

WtEditSession::EditBracket::EditBracket(WtEditSession& session) : session_(session), outer_(!session.bracketHeld_) {
  if (!outer_) return;
  session_.BeginLayerEdit();
  session_.bracketHeld_ = session_.commitHeld_ = true;
}

WtEditSession::EditBracket::~EditBracket() {
  if (!outer_) return;
  session_.bracketHeld_ = session_.commitHeld_ = false;
  session_.EndEdit();
}

void WtEditSession::BeginEdit() {
  if (bracketHeld_) return;
  EnsureOscTable();
  EndEdit();
  pendingBefore_ = TakeSnapshot(editOsc_);
  pendingOsc_ = pendingBefore_.IsEmpty() ? -1 : editOsc_;
  if (suppressFlatten_ || Doc().layers.empty()) return;
  const Raise held(commitHeld_);
  FlattenLayers();
}

void WtEditSession::BeginLayerEdit() {
  const Raise suppress(suppressFlatten_);
  BeginEdit();
}

void WtEditSession::EndEdit() {
  if (commitHeld_ || pendingOsc_ < 0) return;
  const int osc = std::exchange(pendingOsc_, -1);
  WtUndoStep before = std::exchange(pendingBefore_, {});
  const WtUndoStep after = TakeSnapshot(osc);
  if (before.IsEmpty() || before.SameAs(after)) return;
  before.byteSize = UnsharedBytes(before, after);
  history_.PushUndo(osc, std::move(before));
  history_.Redo(osc).clear();
}

void WtEditSession::MarkTableChanged() {
  tables_.InstallOscEditTable(editOsc_);
  Changed();
  EndEdit();
}

void WtEditSession::AnnounceLive() { tables_.InstallOscEditTable(editOsc_); }

WtEditSession::InstallHold::InstallHold(WtEditSession& session) : session_(session) { ++session_.installHolds_; }

WtEditSession::InstallHold::~InstallHold() {
  if (--session_.installHolds_ > 0) return;
  if (std::exchange(session_.installPending_, false)) {
    session_.MarkTableChanged();
  } else {
    session_.EndEdit();
  }
}

void WtEditSession::RenderLayersToOsc() {
  WtEditDoc& doc = Doc();
  if (doc.layers.empty()) return;
  EnsureOscTable();
  std::vector<float> composite = BaseOrTable();
  CompositeLayers(composite, doc.layers, 0, static_cast<int>(doc.layers.size()));
  tables_.EditEditTable(editOsc_, [&](std::vector<float>& table) { table = std::move(composite); });
  Changed();
  if (installHolds_ > 0) {
    installPending_ = true;
  } else {
    MarkTableChanged();
  }
}

// The base table, made from the edit table when it has not the edit table's size.
std::vector<float> WtEditSession::BaseOrTable() {
  WtEditDoc& doc = Doc();
  std::vector<float> table = CopyTable();
  if (doc.baseTable.size() != table.size()) doc.baseTable = table;
  return doc.baseTable;
}

void WtEditSession::RestoreBaseTable() {
  WtEditDoc& doc = Doc();
  if (!doc.layers.empty()) {
    RenderLayersToOsc();
  } else if (!doc.baseTable.empty()) {
    EnsureOscTable();
    tables_.EditEditTable(editOsc_, [&](std::vector<float>& table) { table = std::move(doc.baseTable); });
    doc.baseTable.clear();
    MarkTableChanged();
  }
  Changed();
}

void WtEditSession::FlattenLayers() {
  WtEditDoc& doc = Doc();
  if (doc.layers.empty()) return;
  {
    // The composite is installed once, below.
    const InstallHold hold(*this);
    RenderLayersToOsc();
    installPending_ = false;
  }
  doc.layers.clear();
  doc.baseTable.clear();
  doc.selectedLayer = -1;
  MarkTableChanged();
}

WtEditSession::Stroke::Stroke(WtEditSession& session) : session_(session), hold_(session) {
  session_.EnsureOscTable();
  onLayer_ = !session_.Doc().layers.empty();
  if (onLayer_ && !session_.PrepareSelectedLayer()) return;
  onLayer_ ? session_.BeginLayerEdit() : session_.BeginEdit();
  active_ = true;
}

void WtEditSession::Stroke::Dab(int frame, int sample, const BrushSettings& brush) {
  if (!active_) return;
  if (!onLayer_) {
    session_.tables_.EditEditTable(session_.editOsc_, [&](std::vector<float>& table) {
      BrushDab(table, session_.scope_, frame, sample, brush, session_.noiseSeed_);
    });
    session_.installPending_ = true;
    session_.Changed();
    return;
  }
  WtLayer& layer = session_.Doc().layers[session_.Doc().selectedLayer];
  const std::optional<LayerPoint> point = MapToLayer(layer.transform, frame, sample);
  if (!point || !session_.scope_.Contains(frame)) return;
  // The layer shows at its opacity, so the brush works harder on it.
  BrushSettings scaled = brush;
  scaled.strength = std::min(1.0f, brush.strength / std::max(layer.opacity, 0.05f));
  BrushDab(layer.table, session_.scope_, point->frame, point->sample, scaled, session_.noiseSeed_, true);
  session_.RenderLayersToOsc();
}

void WtEditSession::Stroke::Harmonics(const HarmonicStrokeLevels& levels, float brushSize) {
  if (!active_) return;
  const int v = session_.scope_.selFrame;
  if (!session_.scope_.Contains(v)) return;
  const float radius = BrushFrameRadius(brushSize);
  const int reach = static_cast<int>(2.5f * radius);
  EditFrames(v - reach, v + reach, [&](std::span<float> table) {
    for (int f = std::max(v - reach, 0); f <= std::min(v + reach, kWtFrames - 1); ++f) {
      if (!session_.scope_.Contains(f)) continue;
      const float d = static_cast<float>(f - v) / radius;
      const float weight = f == v ? 1 : std::exp(-d * d);
      if (weight < 0.01f) continue;
      SetFrameHarmonics(table.data() + std::size_t{kWtFrameSize} * f, levels.lo, levels.hi, levels.levels, weight);
    }
  });
}

void WtEditSession::Stroke::EditFrames(int first, int last, const std::function<void(std::span<float>)>& edit) {
  if (!active_) return;
  if (!onLayer_) {
    session_.tables_.EditEditTable(session_.editOsc_, [&](std::vector<float>& table) {
      if (IsWhole(table)) edit(table);
    });
    session_.installPending_ = true;
    session_.Changed();
    return;
  }
  const std::vector<float> before = session_.CopyTable();
  if (!IsWhole(before)) return;
  std::vector<float> after = before;
  edit(after);
  WtLayer& layer = session_.Doc().layers[session_.Doc().selectedLayer];
  const std::vector<float> restore = layer.table;
  CarryEditToLayer(layer, before, after, restore, first, last);
  session_.RenderLayersToOsc();
}

void WtEditSession::Stroke::Checkpoint() {
  if (!active_) return;
  saved_ = onLayer_ ? session_.Doc().layers[session_.Doc().selectedLayer].table : session_.CopyTable();
}

void WtEditSession::Stroke::Rewind() {
  if (!active_ || !IsWhole(saved_)) return;
  if (onLayer_) {
    session_.Doc().layers[session_.Doc().selectedLayer].table = saved_;
    session_.RenderLayersToOsc();
    return;
  }
  session_.tables_.EditEditTable(session_.editOsc_, [&](std::vector<float>& table) { table = saved_; });
  session_.Changed();
}

// ---- Layers

void WtEditSession::SetNotice(WtNotice notice) {
  notice_ = notice;
  Changed();
}

std::string WtEditSession::NoticeText() const {
  const WtLayer* layer = Selected();
  const std::string subject = layer ? "'" + LayerDisplayName(*layer) + "'" : "The layer";
  switch (notice_) {
    case WtNotice::None: return {};
    case WtNotice::LayerLocked: return subject + " is locked. Unlock it (lock icon or right-click) to change it.";
    case WtNotice::LayerHidden: return subject + " is hidden. Show it (the dot on its row) to edit it.";
    case WtNotice::LayerLimit: return "Layer limit reached (8). Merge, flatten or delete a layer to add another.";
    case WtNotice::MergeDownHidden: return "Merge Down needs both layers visible.";
    case WtNotice::MergeLocked: return "Merging needs unlocked layers. Unlock them first.";
    case WtNotice::MergeVisibleTooFew: return "Merge Visible needs at least two visible layers.";
    case WtNotice::MaskNeedsRange:
      return "Set the Frame Range first (Inside, Outside or Selected), then make the mask from it.";
    case WtNotice::NothingToPaste: return "Nothing to paste: copy a frame range first.";
  }
  return {};
}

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
  if (doc.layers.empty()) doc.baseTable = CopyTable();
  for (int f = 0; f < kWtFrames; ++f) {
    const std::span<float> frame = std::span(table).subspan(std::size_t{kWtFrameSize} * f, kWtFrameSize);
    if (shape >= 0 && shape < kNoCarrier)
      for (int i = 0; i < kWtFrameSize; ++i) frame[i] *= BasicWaveSample(CarrierWaveType(shape), i);
    if (seamSmooth) SmoothFrameSeam(frame);
  }
  WtLayer layer;
  layer.table = std::move(table);
  layer.kind = kind;
  layer.nameShape = shape;
  layer.gain = gain;
  layer.mask = mask.size() == kWtFrames ? std::move(mask) : std::vector<std::uint8_t>{};
  layer.id = tables_.TakeLayerId();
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
  for (int j = 0; j < std::min(kWtFrames - start, copyFrameCount_); ++j) {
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
  for (int f = 0; f < kWtFrames; ++f)
    mask[f] =
        before.size() != result.size() || std::memcmp(result.data() + std::size_t{kWtFrameSize} * f,
                                                      before.data() + std::size_t{kWtFrameSize} * f, kWtFrameBytes) != 0
            ? 1
            : 0;
  layer.mask = StoredMask(std::move(mask));
  layer.table = std::move(result);
  return layer;
}

void WtEditSession::MergeDown() {
  WtEditDoc& doc = Doc();
  if (!doc.HasValidSelection()) return;
  const int a = doc.selectedLayer;
  const WtLayer& top = doc.layers[a];
  const WtLayer* below = a > 0 ? &doc.layers[a - 1] : nullptr;
  if (!top.visible || (below && !below->visible)) return SetNotice(WtNotice::MergeDownHidden);
  if (top.locked || (below && below->locked)) return SetNotice(WtNotice::MergeLocked);
  EnsureOscTable();
  BeginLayerEdit();
  std::vector<float> base = BaseOrTable();
  if (a > 0) {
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
  doc.selectedLayer = doc.layers.empty() ? -1 : 0;
  RestoreBaseTable();
}

void WtEditSession::MergeLayers() {
  WtEditDoc& doc = Doc();
  if (CountVisibleLayers() < 2) return SetNotice(WtNotice::MergeVisibleTooFew);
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
    const Raise held(commitHeld_);
    FlattenLayers();
  }
  EndEdit();
}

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
    layer.transform = {};
    layer.visible = true;
    RenderLayersToOsc();
    return EndEdit();
  }
  constexpr float kShapeLevel = 0.55f;
  const int type = carrier >= 1 && carrier <= 3 ? CarrierWaveType(carrier) : 0;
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
  if (pendingOsc_ < 0) BeginLayerEdit();
  layer.opacity = value;
  RenderLayersToOsc();
}

void WtEditSession::SetLayerTransform(const LayerTransform& transform) {
  if (!Doc().HasValidSelection()) return;
  WtLayer& layer = Doc().layers[Doc().selectedLayer];
  if (transform == layer.transform) return;
  if (pendingOsc_ < 0) BeginLayerEdit();
  layer.transform = transform;
  RenderLayersToOsc();
}

// ---- Tools

void WtEditSession::RunToolOn(WtTool tool, std::span<float> table, const FrameScope& scope, float strength,
                              float layerGain) {
  switch (tool) {
    case WtTool::Interpolate: InterpolateFrames(table, scope); break;
    case WtTool::SpectralMorph: SpectralMorphFrames(table, scope); break;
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
  if (!Doc().layers.empty()) return RunToolOnLayer(tool, strength);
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

void WtEditSession::RunToolOnLayer(WtTool tool, float strength) {
  if (!PrepareSelectedLayer()) return;
  BeginLayerEdit();
  WtLayer& layer = Doc().layers[Doc().selectedLayer];
  FrameScope scope = scope_;
  if (scope_.mode != FrameRangeMode::All) scope.frameMask = BuildLayerFrameMask(layer.transform, scope_.Flags());
  const bool baking = IsBakingTool(tool) && layer.gain > kMinBakeGain;
  if (baking) BakeLayer(layer.table, layer);
  RunToolOn(tool, layer.table, scope, strength, baking ? 1.0f : layer.gain);
  if (baking) {
    for (float& x : layer.table) x /= layer.gain;
    layer.carrier = kNoCarrier;
  }
  RenderLayersToOsc();
  EndEdit();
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
  if (scope_.mode != FrameRangeMode::All) scope.frameMask = BuildLayerFrameMask(layer.transform, scope_.Flags());
  baking = baking && layer.gain > kMinBakeGain;
  if (baking) BakeLayer(layer.table, layer);
  edit(layer.table, scope, baking ? 1.0f : layer.gain);
  if (baking) {
    for (float& x : layer.table) x /= layer.gain;
    layer.carrier = kNoCarrier;
  }
  RenderLayersToOsc();
  EndEdit();
}

void WtEditSession::ApplyTableWithCarrier(std::span<const float> source, bool add, int carrier, float strength,
                                          bool autoSeam) {
  if (source.size() != kWtTableSamples) return;
  const float amount = std::max(0.05f, strength);
  EditTableOrLayer(false, [&](std::span<float> table, const FrameScope& scope, float gain) {
    const float level = kTargetPeak / gain;
    for (int f = 0; f < kWtFrames; ++f) {
      if (!scope.Contains(f)) continue;
      for (int i = 0; i < kWtFrameSize; ++i) {
        const float row = carrier >= 0 && carrier < kNoCarrier ? BasicWaveSample(CarrierWaveType(carrier), i) : 1;
        const std::size_t at = std::size_t{kWtFrameSize} * f + i;
        const float v = row * source[at] * level * amount;
        table[at] = std::clamp(add ? table[at] + v : (1 - amount) * table[at] + v, -1.0f, 1.0f);
      }
      if (autoSeam) SmoothFrameSeam(table.subspan(std::size_t{kWtFrameSize} * f, kWtFrameSize));
    }
  });
}

void WtEditSession::ApplyShapeToTable(bool add, int waveType, int repeat, float strength, bool autoSeam) {
  const float amount = std::max(0.05f, strength);
  const int h = std::max(repeat, 1);
  std::vector<float> shape(kWtFrameSize);
  // A repeat that does not divide the cycle would jump at its seam: those shapes are built from their harmonics.
  const bool bandLimited = waveType != 0 && kWtFrameSize % h != 0;
  for (int j = 0; j < kWtFrameSize; ++j)
    shape[j] = bandLimited ? ShapeHarmonicTable(waveType, h)[j] : BasicWaveSample(waveType, (j * h) % kWtFrameSize);
  EditTableOrLayer(true, [&](std::span<float> table, const FrameScope& scope, float) {
    for (int f = 0; f < kWtFrames; ++f) {
      if (!scope.Contains(f)) continue;
      for (int j = 0; j < kWtFrameSize; ++j) {
        float& x = table[std::size_t{kWtFrameSize} * f + j];
        const float v = shape[j] * 0.9f * amount;
        x = std::clamp(add ? x + v : (1 - amount) * x + v, -1.0f, 1.0f);
      }
      if (autoSeam) SmoothFrameSeam(table.subspan(std::size_t{kWtFrameSize} * f, kWtFrameSize));
    }
  });
}

void WtEditSession::CrossfadeTable(std::span<const float> source, float strength) {
  if (source.size() != kWtTableSamples) return;
  const float amount = std::max(0.05f, strength);
  EditTableOrLayer(true, [&](std::span<float> table, const FrameScope& scope, float) {
    for (int f = 0; f < kWtFrames; ++f)
      if (scope.Contains(f))
        for (int i = 0; i < kWtFrameSize; ++i) {
          const std::size_t at = std::size_t{kWtFrameSize} * f + i;
          table[at] = std::clamp(amount * source[at] + (1 - amount) * table[at], -1.0f, 1.0f);
        }
  });
}

void WtEditSession::ApplyRgbImage(std::span<const float> red, std::span<const float> green, std::span<const float> blue,
                                  int carrier, float strength, bool autoSeam) {
  if (red.size() != kWtTableSamples || green.size() != kWtTableSamples || blue.size() != kWtTableSamples) return;
  const float amount = std::max(0.05f, strength);
  const bool carried = carrier >= 0 && carrier < kNoCarrier;
  const int type = CarrierWaveType(carrier);
  EditTableOrLayer(false, [&](std::span<float> table, const FrameScope& scope, float gain) {
    for (int f = 0; f < kWtFrames; ++f) {
      if (!scope.Contains(f)) continue;
      for (int k = 0; k < kWtFrameSize; ++k) {
        const std::size_t at = std::size_t{kWtFrameSize} * f + k;
        float o = 0;
        if (!carried) {
          o = (red[at] + green[at] + blue[at]) * kTargetPeak / 3;
        } else {
          const float t = BasicWaveSample(type, k), u = BasicWaveSample(type, (2 * k) % kWtFrameSize);
          const float v = type == 0 ? BasicWaveSample(0, (3 * k) % kWtFrameSize) : ShapeHarmonicTable(type, 3)[k];
          o = (t * red[at] + u * green[at] + v * blue[at]) * 0.5f;
        }
        o /= gain;
        table[at] = std::clamp(amount * o + (1 - amount) * table[at], -1.0f, 1.0f);
      }
      if (autoSeam) SmoothFrameSeam(table.subspan(std::size_t{kWtFrameSize} * f, kWtFrameSize));
    }
  });
}

void WtEditSession::BlendCycle(std::span<const float> cycle, float strength) {
  if (cycle.size() != kWtFrameSize) return;
  const float amount = std::max(0.05f, strength);
  EditTableOrLayer(true, [&](std::span<float> table, const FrameScope& scope, float) {
    for (int f = 0; f < kWtFrames; ++f)
      if (scope.Contains(f))
        for (int i = 0; i < kWtFrameSize; ++i) {
          float& x = table[std::size_t{kWtFrameSize} * f + i];
          x = std::clamp(cycle[i] * amount + (1 - amount) * x, -1.0f, 1.0f);
        }
  });
}

void WtEditSession::CopyRange() {
  EnsureOscTable();
  copyFrames_ = CopyFrameRange(CopyTable(), scope_.rangeStart, scope_.rangeEnd);
  copyFrameCount_ = static_cast<int>(copyFrames_.size() / kWtFrameSize);
  Changed();
}

// ---- History

bool WtEditSession::CanUndo() const { return !history_.Undo(editOsc_).empty() || pendingOsc_ == editOsc_; }
bool WtEditSession::CanRedo() const { return !history_.Redo(editOsc_).empty(); }

void WtEditSession::Undo() {
  EndEdit();
  std::vector<WtUndoStep>& undo = history_.Undo(editOsc_);
  if (undo.empty()) return;
  EnsureOscTable();
  WtUndoStep current = TakeSnapshot(editOsc_);
  WtUndoStep step = std::move(undo.back());
  undo.pop_back();
  current.byteSize = UnsharedBytes(current, step);
  RestoreSnapshot(editOsc_, step);
  history_.PushRedo(editOsc_, std::move(current));
  MarkTableChanged();
}

void WtEditSession::Redo() {
  EndEdit();
  std::vector<WtUndoStep>& redo = history_.Redo(editOsc_);
  if (redo.empty()) return;
  EnsureOscTable();
  WtUndoStep current = TakeSnapshot(editOsc_);
  WtUndoStep step = std::move(redo.back());
  redo.pop_back();
  current.byteSize = UnsharedBytes(current, step);
  RestoreSnapshot(editOsc_, step);
  history_.PushUndo(editOsc_, std::move(current));
  MarkTableChanged();
}

void WtEditSession::LoadFromOsc(bool openEdit) {
  EnsureOscTable();
  // What the oscillator plays comes first: with layers, that is their last installed composite.
  std::vector<float> playing = tables_.ReadPlayingTable(editOsc_);
  if (openEdit) BeginLayerEdit();
  Doc().Reset();
  tables_.EditEditTable(editOsc_, [&](std::vector<float>& table) { table = std::move(playing); });
  Changed();
}

bool WtEditSession::ApplyImportedTable(const std::function<bool()>& load) {
  EnsureOscTable();
  EndEdit();
  WtUndoStep before = TakeSnapshot(editOsc_);
  std::vector<WtUndoStep> kept = history_.Undo(editOsc_);
  const bool loaded = load();
  FollowPluginResets();
  if (!loaded) {
    history_.Undo(editOsc_) = std::move(kept);
    return false;
  }
  history_.Undo(editOsc_) = std::move(kept);
  history_.Redo(editOsc_).clear();
  if (!before.tableFrames.empty()) {
    before.byteSize = UnsharedBytes(before, {});
    history_.PushUndo(editOsc_, std::move(before));
  }
  LoadFromOsc(false);
  return true;
}

void WtEditSession::FollowPluginResets() {
  for (int osc = 0; osc < kOscs; ++osc) {
    const int count = tables_.LastEditorNotice(osc).count;
    if (count == seenResets_[osc]) continue;
    seenResets_[osc] = count;
    history_.Clear(osc);
    if (pendingOsc_ == osc) {
      pendingOsc_ = -1;
      pendingBefore_ = {};
    }
    Changed();
  }
}
