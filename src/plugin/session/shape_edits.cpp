/*
 * Applies edits of drawn shapes, and LFO and envelope shape files, to the running sound. LFO
 * tables, step sequences and envelope shapes live in the engine inputs and are set back whole;
 * breakpoints, remap curves and oscillator frames belong to the session. A change is stored first
 * and reported through Edited last, so that the undo step finds it in place. Storing a table
 * clears the LFO's breakpoints, so a caller sets those afterwards. FollowShapeParam swaps the
 * table when an LFO enters or leaves its step shape.
 */
#include "plugin/session/shape_edits.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine_inputs.h"
#include "files/presets/env_shape_file.h"
#include "model/params/param_families.h"
#include "model/params/param_info.h"
#include "model/shapes/lfo_shape.h"
#include "model/shapes/step_seq.h"
#include "plugin/editor_listener.h"
#include "plugin/host/plugin.h"
#include "plugin/session/session.h"
#include "plugin/undo/undo_history.h"

namespace {

bool IsLfo(int lfo) { return lfo >= 0 && lfo < kvnode::kNumLfos; }
bool IsEnvelope(int env) { return env >= 0 && env < kvnode::kNumEnvelopes; }
constexpr double kMultiPointMode = 1;

}  // namespace

// The order is part of the file format: WriteLfoShapeFile writes the values by position and
// ApplySettings reads them back the same way, so moving an entry would give old files a different
// meaning. An index out of range is clamped to the nearest LFO, so callers check it first.
std::array<ParamId, kLfoShapeFileValues> LfoParamSet(int lfo) {
  const LfoParamIds& ids = kLfoIds;
  const auto l = static_cast<std::size_t>(std::clamp(lfo, 0, kvnode::kNumLfos - 1));
  return {ids.rate[l],   ids.depth[l],  ids.shape[l], ids.sync[l], ids.polarity[l], ids.retrig[l], ids.phase[l],
          ids.smooth[l], ids.fadeIn[l], ids.delay[l], ids.mode[l], ids.width[l],    ids.stereo[l], ids.transport[l]};
}

ShapeEdits::ShapeEdits(Plugin& plugin, kvnode::EngineInputs& inputs, Session& sound, UndoHistory& history)
    : plugin_(plugin), inputs_(inputs), sound_(sound), history_(history) {
  // Starts from the shapes that the parameters hold now. With the default of Sine, the first call
  // of FollowShapeParam would compare with a shape that the LFO may never have had.
  for (int lfo = 0; lfo < kvnode::kNumLfos; ++lfo)
    switches_[lfo].shape = LfoShapeFromMenu(plugin_.Params().GetInt(kLfoIds.shape[lfo]));
}

void ShapeEdits::PublishUserShape(int lfo, std::span<const float> values) {
  if (!IsLfo(lfo)) return;
  StoreTable(lfo, values);
  Edited(true);
}

void ShapeEdits::PublishShapeSlot(int slot, std::span<const float> values) {
  // The LFO slots follow the oscillators' slots: with three oscillators, slot 5 is LFO index 2. A
  // slot past the last LFO is dropped by the check in PublishUserShape.
  if (slot >= kSavedOscs) return PublishUserShape(slot - kSavedOscs, values);
  if (slot < 0) return;
  sound_.EditDetails([&](SoundDetails& details) {
    LfoTable& frame = details.oscFirstFrames[slot];
    // Clears the whole frame first, so that a short input leaves no tail of the old one.
    frame.fill(0);
    std::copy_n(values.begin(), std::min<std::size_t>(values.size(), kLfoTableSize), frame.begin());
  });
  Edited(true);
}

void ShapeEdits::SetLfoShapeNodes(int lfo, std::span<const kvlfo::Node> nodes) {
  if (!IsLfo(lfo)) return;
  // A single node draws no line, so it counts as none and the assignment below empties the list.
  // With a limit of 128, 200 nodes keep the first 128.
  const std::size_t kept = nodes.size() < 2 ? 0 : std::min<std::size_t>(nodes.size(), kvlfo::kMaxNodes);
  sound_.Matrix().EditDrawn(
      [&](DrawnSources& drawn) { drawn.lfoNodes[lfo].assign(nodes.begin(), nodes.begin() + kept); });
  Edited(true);
}

std::vector<kvlfo::Node> ShapeEdits::LfoShapeNodes(int lfo) const {
  return IsLfo(lfo) ? sound_.Matrix().LfoNodes(lfo) : std::vector<kvlfo::Node>();
}

void ShapeEdits::SetLfoStepSeq(int lfo, const kvnode::StepSeq& steps) {
  if (!IsLfo(lfo)) return;
  StoreSteps(lfo, steps, true);
  Edited(true);
}

// Compares the new shape with the one last followed and changes the table only on a real switch.
// Entering the step shape puts the steps' table in place and may remember the drawing; leaving it
// for Custom puts the drawing back. Going from Custom to Step and straight back thus restores the
// same table.
void ShapeEdits::FollowShapeParam(ParamId id, ParamSource source) {
  const auto found = std::ranges::find(kLfoIds.shape, id);
  if (found == kLfoIds.shape.end()) return;
  const auto lfo = static_cast<int>(found - kLfoIds.shape.begin());
  ShapeSwitch& last = switches_[lfo];
  // The new shape is recorded before any return below, so the next call compares with it even when
  // this one changes no table.
  const LfoShape shape = LfoShapeFromMenu(plugin_.Params().GetInt(id)), before = std::exchange(last.shape, shape);
  // A stored sound brings its own drawing: none of the sound before comes back into it.
  const bool stored = source == ParamSource::PresetRecall;
  if (stored) last.drawing.reset(), last.steps.reset();
  if (shape == before) return;
  LfoUserShape now = inputs_.lfoShapes[lfo].Get();
  if (shape == LfoShape::StepSequence) {
    const LfoTable steps = RenderStepSeq(now.steps);
    // The steps' table is already in place, for example after SetLfoStepSeq, so there is nothing
    // to replace or remember.
    if (now.table == steps) return;
    last.drawing.reset(), last.steps.reset();
    // Only a table that was playing as Custom is worth keeping. The steps' table is kept beside
    // it, to tell later whether something else has been stored over it.
    if (before == LfoShape::UserTable && !stored) last.drawing = now.table, last.steps = steps;
    now.table = steps;
  } else {
    // Both are taken out together, as they were set together, so steps holds a value whenever
    // drawing does. The test below relies on this when it reads steps after checking only drawing.
    const std::optional<LfoTable> drawing = std::exchange(last.drawing, std::nullopt);
    const std::optional<LfoTable> steps = std::exchange(last.steps, std::nullopt);
    // Only a drawing that the steps replaced comes back, and only while their table is still in its place.
    if (shape != LfoShape::UserTable || !drawing || now.table != *steps) return;
    now.table = *drawing;
  }
  // The Custom drawing's breakpoints stay while the steps play, so only the table changes.
  inputs_.lfoShapes[lfo].Set(now);
  if (source == ParamSource::Ui)
    Edited(true);
  else
    plugin_.EditorView().ShapesChanged();
}

void ShapeEdits::SetCurveRow(int curve, std::span<const CurvePoint> points) {
  // Too few points leave the curve as it was, unlike SetLfoShapeNodes, where they clear the
  // breakpoints.
  if (curve < 0 || curve >= kNumRemapCurves || points.size() < 2) return;
  sound_.Matrix().EditDrawn([&](DrawnSources& drawn) { drawn.remapCurves[curve].Set(points); });
  Edited(true);
}

MultiPointEnvData ShapeEdits::EnvelopeShape(int env) const {
  return IsEnvelope(env) ? inputs_.envShapes[env].Get() : MultiPointEnvData{};
}

void ShapeEdits::StoreEnvelopeShape(int env, const MultiPointEnvData& shape) {
  if (IsEnvelope(env)) inputs_.envShapes[env].Set(shape);
}

void ShapeEdits::EnvelopeEdited() { Edited(true); }

void ShapeEdits::LoadEnvelopeShape(int env, const MultiPointEnvData& shape) {
  if (!IsEnvelope(env)) return;
  // The shape goes in before the mode, so that the switch to the drawn mode finds the new shape
  // and not the one before.
  inputs_.envShapes[env].Set(shape);
  plugin_.EditParam(kEnvIds.mode[env], kMultiPointMode, ParamSource::Delegate);
  Edited(true);
}

Outcome ShapeEdits::ReadEnvelopeShapeFile(int env, const std::string& path) {
  if (!IsEnvelope(env) || path.empty()) return Error{"No envelope shape file was given."};
  // The file is read completely before anything is set, so an error returned here leaves both the
  // shape and the mode alone.
  const Result<MultiPointEnvData> file = ::ReadEnvShapeFile(path);
  if (!file) return file.GetError();
  LoadEnvelopeShape(env, *file);
  return {};
}

Outcome ShapeEdits::WriteEnvelopeShapeFile(int env, const std::string& path) const {
  if (!IsEnvelope(env)) return Error{"There is no such envelope."};
  return ::WriteEnvShapeFile(path, inputs_.envShapes[env].Get());
}

Outcome ShapeEdits::ReadLfoShapeFile(int lfo, const std::string& path) {
  if (!IsLfo(lfo) || path.empty()) return Error{"No LFO shape file was given."};
  // The leading colons are needed: inside the class, the plain name would find this method and not
  // the function that reads the file.
  const Result<LfoShapeFile> file = ::ReadLfoShapeFile(path);
  if (!file) return file.GetError();
  // The settings come first because the shape parameter among them decides below whether the steps
  // draw the table. The steps come last, so that for a stepped LFO their table replaces the one
  // from the file. Without a table in the file, an LFO that is not stepped keeps its current table
  // and breakpoints.
  ApplySettings(lfo, file->values);
  if (file->table) StoreTable(lfo, *file->table);
  // A stepped LFO plays the table drawn from its steps.
  const bool stepped = LfoShapeFromMenu(plugin_.Params().GetInt(kLfoIds.shape[lfo])) == LfoShape::StepSequence;
  StoreSteps(lfo, file->steps, stepped);
  // Loading a file is an undo step of its own and does not merge with the drawing edits just
  // before it.
  Edited(false);
  return {};
}

Outcome ShapeEdits::WriteLfoShapeFile(int lfo, const std::string& path) const {
  if (!IsLfo(lfo)) return Error{"There is no such LFO."};
  LfoShapeFile file;
  file.lfoIndex = lfo;
  for (const ParamId id : LfoParamSet(lfo)) file.values.push_back(plugin_.Params().Get(id));
  const LfoUserShape shape = inputs_.lfoShapes[lfo].Get();
  file.table = shape.table;
  file.steps = shape.steps;
  return ::WriteLfoShapeFile(path, file);
}

LfoUserShape ShapeEdits::UserShape(int lfo) const { return IsLfo(lfo) ? inputs_.lfoShapes[lfo].Get() : LfoUserShape{}; }

uint64_t ShapeEdits::LfoShapeRevision(int lfo) const {
  // Both counts only grow, so their sum moves whenever either does.
  return IsLfo(lfo) ? inputs_.lfoShapes[lfo].Sets() + sound_.Matrix().DrawnEdits() : 0;
}

// Reads the current shape first, so that the steps survive a new table. Values past the table's
// length are dropped, missing ones become 0, and so does a value that is not finite: 0.5, NaN, 1
// is stored as 0.5, 0, 1 and then zeros. The breakpoints are cleared because they no longer
// describe the table.
void ShapeEdits::StoreTable(int lfo, std::span<const float> values) {
  LfoUserShape shape = inputs_.lfoShapes[lfo].Get();
  shape.table.fill(0);
  const auto count = std::min<std::size_t>(values.size(), kLfoTableSize);
  std::transform(values.begin(), values.begin() + count, shape.table.begin(),
                 [](float v) { return std::isfinite(v) ? v : 0.0f; });
  inputs_.lfoShapes[lfo].Set(shape);
  sound_.Matrix().EditDrawn([&](DrawnSources& drawn) { drawn.lfoNodes[lfo].clear(); });
}

void ShapeEdits::StoreSteps(int lfo, const kvnode::StepSeq& steps, bool drawTable) {
  LfoUserShape shape = inputs_.lfoShapes[lfo].Get();
  shape.steps = SanitizeStepSeq(steps);
  // Draws from the sanitized steps, not from those passed in, so that FollowShapeParam gets the
  // same table when it renders the stored steps and compares.
  if (drawTable) shape.table = RenderStepSeq(shape.steps);
  inputs_.lfoShapes[lfo].Set(shape);
}

// Settings that the file leaves out take their defaults.
void ShapeEdits::ApplySettings(int lfo, const std::vector<double>& values) {
  const auto ids = LfoParamSet(lfo);
  // Values are matched by position: a file with 10 values sets the first ten settings, and mode,
  // width, stereo and transport go to their defaults.
  for (std::size_t i = 0; i < ids.size(); ++i)
    plugin_.EditParam(ids[i], i < values.size() ? values[i] : GetParamInfo(ids[i]).defaultValue, ParamSource::Delegate);
}

void ShapeEdits::Edited(bool merge) {
  history_.PushMatrixUndoStep(merge);
  plugin_.EditorView().ShapesChanged();
}
