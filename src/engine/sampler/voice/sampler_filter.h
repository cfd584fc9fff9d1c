#pragma once

#include <algorithm>
#include <span>

#include "dsp/stereo_span.h"
#include "engine/sampler/sampler_chunk.h"
#include "engine/sampler/voice/filter_nodes.h"

namespace kvnode {

/// The filter of a sample voice, with its drive: the zone's own or the sampler's. Audio thread.
class SamplerFilter {
 public:
  explicit SamplerFilter(const SamplerContext& context) : context_(context) {}

  void Start();
  /// Before each chunk.
  void Advance(const Zone& zone, const SamplerChunk& chunk, float cutoffOctaves, int frames) {
    // Off and faded out, it stays so while no filter is chosen.
    const int type = TypeOf(zone);
    if (type == kNoFilter && type_ == kNoFilter && mix_ == 0) return;
    Move(zone, chunk, type, cutoffOctaves, frames);
  }
  /// `levels` are those of the amplitude envelope, which can sweep the cutoff.
  void Process(std::span<const float> levels, StereoSpan audio) {
    if (IsOn()) Run(levels, audio);
  }
  bool IsOn() const { return mix_ != 0; }

 private:
  struct Channel {
    DoubledRate doubled;
    SvfZdf first, second;
    TransistorLadder ladder;
  };

  static constexpr int kNoFilter = 0, kLastFilterType = 3;

  int TypeOf(const Zone& zone) const {
    return std::min(zone.filterType >= 0 ? zone.filterType : context_.settings.filterType, kLastFilterType);
  }
  void Move(const Zone& zone, const SamplerChunk& chunk, int type, float cutoffOctaves, int frames);
  void AdvanceMix(int type, int frames);
  void Tune(float cutoffHz);
  void Run(std::span<const float> levels, StereoSpan audio);
  float Filter(Channel& channel, float x) const;
  float Mix(float dry, float wet) const;

  const SamplerContext& context_;
  std::array<Channel, 2> channels_;

  int type_ = -1;  ///< -1 before the first chunk.
  float mix_ = 0;
  SvfZdf::Mode mode_ = SvfZdf::Mode::LowPass;
  bool ladder_ = false, twoStages_ = false;
  /// Once on it stays on for the note, since a change would click, however the resonance moves after. Each note starts
  /// at the host rate again, from rest, so that it sounds the same whichever voice plays it and whatever that voice
  /// played before.
  bool oversampled_ = false;
  float driveGain_ = 1, cutoffHz_ = 0, damping_ = 1;

  float tunedHz_ = 0;
  SvfTuning firstTuning_, secondTuning_;
  TransistorLadder::Tuning ladderTuning_;
};

}  // namespace kvnode
