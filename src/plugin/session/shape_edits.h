#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "engine/core/settings/lfo_settings.h"
#include "files/presets/lfo_shape_file.h"
#include "model/params/param_ids.h"
#include "model/shapes/envelope_shape.h"
#include "model/shapes/lfo_nodes.h"
#include "model/shapes/lfo_shape.h"
#include "model/shapes/monotone_spline.h"

class Plugin;
enum class ParamSource;
class Session;
class UndoHistory;
namespace kvnode {
struct EngineInputs;
}

/// The editor's edits of what is drawn: the tables, breakpoints and step sequences of the eight LFOs, the shape slots
/// and the remap curves, and LFO shape files. Each edit reaches the audio thread whole, and records an undo step
/// (merged with the edits just before it). Main thread. An LFO or curve out of range changes nothing.
class ShapeEdits {
 public:
  ShapeEdits(Plugin& plugin, kvnode::EngineInputs& inputs, Session& sound, UndoHistory& history);

  /// Up to 512 values (the rest are 0) become the LFO's table, in place of its breakpoints.
  void PublishUserShape(int lfo, std::span<const float> values);
  /// The same by the number of a shape slot: 0..2 are the first frames of the oscillators' drawn slots, which the wave
  /// displays show, and 3..10 the tables of LFO 1..8. Other slots are ignored.
  void PublishShapeSlot(int slot, std::span<const float> values);
  /// Keeps the first 128 breakpoints; fewer than two clear them. Set them after the table that is drawn from them.
  void SetLfoShapeNodes(int lfo, std::span<const kvlfo::Node> nodes);
  std::vector<kvlfo::Node> LfoShapeNodes(int lfo) const;
  /// What LFO 0..7 plays in its "Custom" and "Step" shapes; the default for another.
  LfoUserShape UserShape(int lfo) const;
  /// A count that moves on whenever the LFO's table, steps or breakpoints may have changed, read without a lock: read
  /// before them, the same count later says that they are still as read. Any thread.
  uint64_t LfoShapeRevision(int lfo) const;
  /// The steps, and the table drawn from them.
  void SetLfoStepSeq(int lfo, const kvnode::StepSeq& steps);
  /// Follows a change of the LFO's shape, from the window, the host or a stored sound: "Step" plays the table drawn
  /// from its steps, and a Custom drawing that the steps replaced comes back with "Custom" unless it changed since.
  /// An undo step only for the user's own switch.
  void FollowShapeParam(ParamId id, ParamSource source);
  /// Curve 0..15 takes the first 16 points, put in order from x = 0 to x = 1. Fewer than two change nothing.
  void SetCurveRow(int curve, std::span<const CurvePoint> points);

  /// The drawn shape of envelope 0..5, which it plays in its "MultiPoint" mode; the default for another.
  MultiPointEnvData EnvelopeShape(int env) const;
  /// Hands the shape to the engine whole. An edit that spans frames stores each step, then records one undo step
  /// with `EnvelopeEdited` when it ends.
  void StoreEnvelopeShape(int env, const MultiPointEnvData& shape);
  void EnvelopeEdited();
  /// A whole shape from a file or the shape library: the envelope plays it in its drawn mode, one undo step.
  void LoadEnvelopeShape(int env, const MultiPointEnvData& shape);
  /// Takes the file's shape into envelope 0..5 and switches it to its drawn mode, in one undo step. A file that is
  /// refused changes nothing.
  Outcome ReadEnvelopeShapeFile(int env, const std::string& path);
  Outcome WriteEnvelopeShapeFile(int env, const std::string& path) const;

  /// Takes the file's settings, its steps and its table, if it has one. A file that is refused changes nothing.
  Outcome ReadLfoShapeFile(int lfo, const std::string& path);
  Outcome WriteLfoShapeFile(int lfo, const std::string& path) const;

 private:
  void StoreTable(int lfo, std::span<const float> values);
  void StoreSteps(int lfo, const kvnode::StepSeq& steps, bool drawTable);
  void ApplySettings(int lfo, const std::vector<double>& values);
  void Edited(bool merge);

  Plugin& plugin_;
  kvnode::EngineInputs& inputs_;
  Session& sound_;
  UndoHistory& history_;
  /// Each LFO's shape as last followed, and while "Step" replaced a Custom drawing: that drawing, and the steps' table
  /// that took its place.
  struct ShapeSwitch {
    LfoShape shape = LfoShape::Sine;
    std::optional<LfoTable> drawing, steps;
  };
  std::array<ShapeSwitch, kvnode::kNumLfos> switches_{};
};

/// The settings of LFO 0..7 in the order of a shape file.
std::array<ParamId, kLfoShapeFileValues> LfoParamSet(int lfo);
