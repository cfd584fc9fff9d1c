#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "base/hand_off.h"
#include "base/relaxed.h"
#include "engine/core/test_params.h"
#include "engine/effects/convolution/impulse_store.h"
#include "model/effects/fx_order.h"
#include "model/routes/mod_route_list.h"
#include "model/sampler/sampler_content.h"
#include "model/shapes/envelope_shape.h"
#include "model/shapes/lfo_shape.h"
#include "model/shapes/remap_curve.h"
#include "model/tuning.h"
#include "model/wavetable/sample_slots.h"
#include "model/wavetable/wavetable_source.h"

namespace kvnode {

/// A record that is small enough for the audio thread to copy. Its copy stays at one address, so pointers to it last.
template <class T>
class SharedRecord {
 public:
  explicit SharedRecord(const T& initial = T()) : current_(initial) { Set(initial); }

  // Any thread but the audio thread.
  void Set(const T& value) {
    handOff_.Publish(std::make_shared<const T>(value));
    sets_.fetch_add(1, std::memory_order_release);
  }
  T Get() const { return *handOff_.Latest(); }
  /// How many values were set: read without the lock, so that a reader that saw the same count before can tell that
  /// it holds the latest value without copying it. Read it before the value.
  uint64_t Sets() const { return sets_.load(std::memory_order_acquire); }

  // Audio thread.
  /// Takes the latest value; true when one was set since the last call.
  bool Update() {
    if (!handOff_.Update()) return false;
    current_ = *handOff_.Current();
    return true;
  }
  const T& Current() const { return current_; }
  /// Whether `Update` would take a new value.
  bool HasNewer() const { return handOff_.HasNewer(); }

 private:
  HandOff<T> handOff_;
  T current_;
  std::atomic<uint64_t> sets_{0};
};

/// The parts of a sound that are no parameters, as other threads give them to the engine. Any thread but the audio
/// thread may write or read any of them at any time, without waiting for audio; a change sounds from the next
/// sub-block on.
struct EngineInputs {
  explicit EngineInputs(WavetableSource* library = nullptr);

  ModRouteList routes;
  SharedRecord<RemapTables> remapTables;
  std::array<SharedRecord<MultiPointEnvData>, kNumEnvelopes> envShapes;
  std::array<SharedRecord<LfoUserShape>, kNumLfos> lfoShapes;
  SharedRecord<NoteTuning> tuning;
  std::array<SharedRecord<CustomUnisonTable>, kNumOscs> customUnison;
  SharedRecord<CustomUnisonTable> samplerUnison{{.gain = {1}}};
  SharedRecord<FxOrder> fxOrder;

  /// The library, and each oscillator's own table.
  OscillatorWavetables wavetables;
  SampleSlots oscTables{wavetables};
  /// The pitch of the sound that each oscillator's own table was made from; 0 for none.
  std::array<Relaxed<float>, kNumOscs> userTableHz;
  /// Publish null to take a sample away.
  std::array<HandOff<OscSampleSet>, kNumOscs> oscSamples;
  HandOff<NoiseSampleBuf> noiseSample;
  /// One for the reverbs of all racks.
  ImpulseStore reverbImpulse;
  /// The zones of the sampler.
  SamplerContent sampler;
  /// The room of the sampler's own convolver.
  ImpulseStore samplerImpulse;

  /// Frees the tables and samples that were replaced and no longer sound. Call it now and then, off the audio thread.
  void Collect();

  /// Audio thread: brings the routes and the data of `params` up to date.
  void Take(TestParams& params);
  /// Audio thread: whether `Take` would change what the data of `params` points at in place, or let a sample go.
  bool ChangesDataInPlace() const;
};

}  // namespace kvnode
