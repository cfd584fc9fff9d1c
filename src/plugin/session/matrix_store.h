#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "engine/core/engine_inputs.h"
#include "files/state/matrix_state.h"
#include "model/params/param_values.h"

/// Gathers the modulation of a sound from where it lives, and puts it back. It is also the home of what the engine
/// knows only in a derived form. Any thread but the audio thread; nothing waits for audio.
class MatrixStore {
 public:
  MatrixStore(const ParamValues& values, kvnode::EngineInputs& inputs, ArpTracks& arps);

  void Capture(MatrixState& matrix) const;
  std::unique_ptr<MatrixState> Capture() const;
  void Apply(const MatrixState& matrix);

  /// The order in which the effects run, as the engine takes it next.
  FxOrder EffectOrder() const { return inputs_.fxOrder.Get(); }
  void SetEffectOrder(const FxOrder& order) { inputs_.fxOrder.Set(order); }

  DrawnSources Drawn() const;
  /// The points of remap curve 0..15, each read on its own without copying the rest; 0 points for another curve, and
  /// (0, 0) for a point that it does not have.
  int RemapPointCount(int curve) const;
  CurvePoint RemapPoint(int curve, int point) const;
  /// The breakpoints of LFO `lfo`, read without copying the rest; none for another LFO.
  std::vector<kvlfo::Node> LfoNodes(int lfo) const;
  /// The way to change a remap curve or the tuning, which then reach the engine. `edit` must not call back.
  void EditDrawn(const std::function<void(DrawnSources&)>& edit);
  /// How many edits the drawn sources have taken, read without the lock: a reader that saw the same count before its
  /// last read of them holds what they are now.
  uint64_t DrawnEdits() const { return drawnEdits_.load(std::memory_order_acquire); }
  /// The unison copies that an oscillator's custom detune mode plays, as drawn in the unison editor.
  kvnode::CustomUnisonTable CustomUnison(int osc) const;
  void SetCustomUnison(int osc, const kvnode::CustomUnisonTable& table);

 private:
  const ParamValues& values_;
  kvnode::EngineInputs& inputs_;
  ArpTracks& arps_;
  mutable std::mutex mutex_;
  DrawnSources drawn_;
  std::atomic<uint64_t> drawnEdits_{0};
};
