#pragma once

#include "engine/sampler/sampler_context.h"
#include "engine/voice/grains/grain_engine.h"
#include "model/table_sample_source.h"

namespace kvnode {

/// Plays a voice's zone as grains, with the settings that the sampler borrows from an oscillator. Audio thread.
class SamplerGrains {
 public:
  explicit SamplerGrains(const SamplerContext& context) : context_(context) {}

  /// Set-up thread, audio stopped.
  void Prepare(double sampleRate) { engine_.Prepare(sampleRate); }

  void Seed(std::uint32_t seed) { engine_.Seed(seed); }
  /// Stays out of use without an oscillator to borrow from, and for a streamed zone.
  void Start(const Zone& zone);
  void Release() { engine_.NoteOff(); }
  void Stop();
  bool InUse() const { return inUse_; }

  /// Before each chunk. False when none of the plain sample is to be heard.
  bool AdvanceMix(int frames) { return !inUse_ || AdvanceShare(frames); }
  /// Blends the grains into `audio`, the plain sample. `pitch` is a note number.
  void MixInto(const Zone& zone, float pitch, StereoSpan audio) {
    if (inUse_) Blend(zone, pitch, audio);
  }

  /// Any thread.
  const GrainDisplay& Display() const { return engine_.Display(); }

 private:
  bool AdvanceShare(int frames);
  void Blend(const Zone& zone, float pitch, StereoSpan audio);

  const SamplerContext& context_;
  GrainEngine engine_;
  TableSampleSource source_;
  bool inUse_ = false;
  float plainShare_ = 0;
};

}  // namespace kvnode
