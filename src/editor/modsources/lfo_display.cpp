#include "editor/modsources/lfo_display.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "editor/links/param_edits.h"
#include "engine/modulation/lfo_waves.h"
#include "model/engine_readouts.h"
#include "model/params/param_families.h"
#include "plugin/session/shape_edits.h"

namespace editor {
namespace {

constexpr int kPlayheadFrameMs = 33;
constexpr float kDepthStep = 0.0015f;   ///< a smaller change of depth is not worth a repaint
constexpr double kStoppedRate = 0.001;  ///< a rate knob at or below this stands the LFO still

/// Whether the breakpoints render to the table, so that the next edit starts from what plays.
bool NodesDraw(const std::vector<kvlfo::Node>& nodes, const LfoTable& table) {
  constexpr float kTolerance = 1e-3f;
  LfoTable rendered = table;
  RenderNodesToCurve(nodes, rendered);
  for (size_t i = 0; i < rendered.size(); ++i)
    if (std::abs(rendered[i] - table[i]) > kTolerance) return false;
  return true;
}

}  // namespace

std::optional<float> FixedLfoValue(int shapeMenuIndex, float phase) {
  const LfoShape shape = LfoShapeFromMenu(shapeMenuIndex);
  if (!kvnode::IsFixedLfoWave(shape)) return std::nullopt;
  if (shape == LfoShape::Sine) return std::sin(6.28318531f * phase);  // exact, where the engine's is fast
  return kvnode::FixedLfoWave(shape, phase);
}

LfoDisplay::LfoDisplay(EditorContext& context, const ui::Rect& bounds, int lfo)
    : Widget(context, bounds, kLfoIds.shape[lfo]), lfo_(lfo), picture_(LfoSourcePicture(lfo)) {
  SetOpaqueGround(true);
  ReadPlugin();
  // What the window finds when it opens is left as it is.
  lastShape_ = Shown();
}

void LfoDisplay::ReadPlugin() {
  const ShapeEdits* shapes = Context().Links().shapes;
  if (!shapes) return;
  // Before the shape, so that an edit after the count is seen at the next look.
  readRevision_ = shapes->LfoShapeRevision(lfo_);
  user_ = shapes->UserShape(lfo_);
  nodes_ = readNodes_ = shapes->LfoShapeNodes(lfo_);
  // The breakpoints of a drawing that a table has replaced since (steps that were edited, for one) are not shown.
  if (nodes_.size() < 2 || !NodesDraw(nodes_, user_.table)) nodes_ = FitNodesToCurve(user_.table);
}

LfoShape LfoDisplay::Shown() const { return LfoShapeFromMenu(ShapeMenu()); }

void LfoDisplay::FollowShapeSwitch() {
  const LfoShape shown = Shown();
  if (std::exchange(lastShape_, shown) == shown) return;
  ReadPlugin();
  SetDirty();
}

void LfoDisplay::Tick() {
  if (picture_.Follow(Context())) SetDirty();
  if (std::holds_alternative<Idle>(gesture_)) FollowShapeSwitch();
  FollowPlayhead();
  if (const LfoSmoothing smoothing = LfoSmoothingNow(Context(), lfo_); smoothing != shownSmoothing_)
    shownSmoothing_ = smoothing, SetDirty();
  if (const float activity = Activity(); activity != shownActivity_) shownActivity_ = activity, SetDirty();
  if (const float depth = LiveDepth(); !(std::abs(depth - shownDepth_) <= kDepthStep)) shownDepth_ = depth, SetDirty();
  if (const bool unipolar = Plot().unipolar; unipolar != shownUnipolar_) shownUnipolar_ = unipolar, SetDirty();
  // Undo, a preset or a shape file may change a drawn shape at any time, or only its breakpoints where they draw the
  // same table; the plug-in's is the one shown. The display's own edits come back as it drew them.
  const ShapeEdits* shapes = Context().Links().shapes;
  if (!shapes || !std::holds_alternative<Idle>(gesture_) || !IsVisible()) return;
  const LfoShape shown = Shown();
  if (shown != LfoShape::UserTable && shown != LfoShape::StepSequence) return;
  // The count tells at once that nothing changed, without the store's lock or a copy of the shape.
  const uint64_t revision = shapes->LfoShapeRevision(lfo_);
  if (revision == readRevision_) return;
  if (shapes->UserShape(lfo_) == user_ && shapes->LfoShapeNodes(lfo_) == readNodes_) {
    readRevision_ = revision;
    return;
  }
  const LfoUserShape shapeDrawn = user_;
  const std::vector<kvlfo::Node> nodesDrawn = nodes_;
  ReadPlugin();
  if (user_ != shapeDrawn || nodes_ != nodesDrawn) SetDirty();
}

float LfoDisplay::ShownDepth() const { return shownDepth_ >= 0 ? shownDepth_ : LiveDepth(); }

float LfoDisplay::LiveDepth() const {
  const ParamEdits* params = Context().Links().params;
  if (!params) return 0;
  float depth = static_cast<float>(params->Normalized(kLfoIds.depth[lfo_]));
  if (const LiveValues* live = Context().Links().live)
    depth += live->Modulation(live->ModDestFor(kLfoIds.depth[lfo_])).offset;
  return std::clamp(depth, 0.0f, 1.0f);
}

float LfoDisplay::Activity() const {
  constexpr float kStill = 0.2f, kUnused = 0.55f;
  const ParamEdits* params = Context().Links().params;
  if (params && params->Normalized(kLfoIds.rate[lfo_]) <= kStoppedRate) return kStill;
  const EngineReadouts* engine = Context().Links().engine;
  return !engine || engine->lfos[static_cast<size_t>(lfo_)].inUse.Get() ? 1.0f : kUnused;
}

std::optional<float> LfoDisplay::LivePhase() const {
  const EngineReadouts* engine = Context().Links().engine;
  const ParamEdits* params = Context().Links().params;
  if (!engine || !params || !engine->active.Get()) return std::nullopt;
  if (params->Normalized(kLfoIds.rate[lfo_]) <= kStoppedRate) return std::nullopt;
  const LfoReadout& live = engine->lfos[static_cast<size_t>(lfo_)];
  const float phase = live.phase.Get();
  // An LFO that modulates nothing is not run.
  if (!live.inUse.Get() || !(phase >= 0)) return std::nullopt;
  return phase - std::floor(phase);
}

void LfoDisplay::FollowPlayhead() {
  const std::optional<float> now = IsVisible() ? LivePhase() : std::nullopt;
  if (!now) {
    if (playhead_) playhead_.reset(), SetDirty();
    return;
  }
  if (!Context().RedrawDue(*this, kPlayheadFrameMs)) return;
  playhead_ = now;
  playGain_ = std::clamp(Context().Links().engine->lfos[static_cast<size_t>(lfo_)].delayFadeGain.Get(), 0.0f, 1.0f);
  SetDirty();
}

int LfoDisplay::ShapeMenu() const {
  const ParamEdits* params = Context().Links().params;
  return params ? params->Index(kLfoIds.shape[lfo_]) : 0;
}

}  // namespace editor
