/*
 * Turns brush input into sample edits between press and release. The constructor takes an install
 * hold, chooses between table and layer, and opens the edit; the other methods do nothing unless
 * that succeeded. On the table they edit in place, and the install waits for the hold to end. On a
 * layer they change the layer's own table and composite the stack again. Harmonic edits go through
 * EditFrames, which handles both targets.
 */
#include "plugin/wavetables/wt_edit_session.h"

#include <algorithm>
#include <cmath>

#include "model/wavetable/wt_compositor.h"

WtEditSession::Stroke::Stroke(WtEditSession& session) : session_(session), hold_(session) {
  session_.EnsureOscTable();
  onLayer_ = !session_.Doc().layers.empty();
  // A refused stroke returns with active_ still false, so no edit is opened and OnLayer reports
  // false although onLayer_ is set.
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
  // The floor of 0.05 prevents a division by zero. Strength 0.4 at opacity 0.5 becomes 0.8; at
  // opacity 0.25 it would be 1.6 and is capped at 1.
  scaled.strength = std::min(1.0f, brush.strength / std::max(layer.opacity, 0.05f));
  BrushDab(layer.table, session_.scope_, point->frame, point->sample, scaled, session_.noiseSeed_, true);
  session_.RenderLayersToOsc();
}

void WtEditSession::Stroke::Harmonics(const HarmonicStrokeLevels& levels, float brushSize) {
  if (!active_) return;
  const int v = session_.scope_.selFrame;
  if (!session_.scope_.Contains(v)) return;
  const float radius = BrushFrameRadius(brushSize);
  // Beyond about 2.15 radii the weight falls under 0.01, so 2.5 radii lose no frame. With radius 4
  // the reach is 10: a frame 8 away gets 0.018, one 9 away would get 0.006 and is skipped.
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
  // Without a checkpoint there is nothing to put back. The saved table is copied, not moved, so
  // that one checkpoint serves many rewinds.
  if (!active_ || !IsWhole(saved_)) return;
  if (onLayer_) {
    session_.Doc().layers[session_.Doc().selectedLayer].table = saved_;
    session_.RenderLayersToOsc();
    return;
  }
  session_.tables_.EditEditTable(session_.editOsc_, [&](std::vector<float>& table) { table = saved_; });
  session_.Changed();
}
