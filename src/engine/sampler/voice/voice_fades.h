#pragma once

#include <array>
#include <span>

#include "dsp/stereo_span.h"
#include "engine/sampler/voice/voice_start.h"

// The fades of a sample voice that lie on top of its envelope. Audio thread.
namespace kvnode {

/// Brings a legato note in at the rate at which the note before it goes, so that their power stays even.
class LegatoFade {
 public:
  void Start(const LegatoTransition& transition);
  void Apply(std::span<float> gains) {
    if (left_ > 0) Fade(gains);
  }

 private:
  void Fade(std::span<float> gains);

  int length_ = 0, left_ = 0;
  float dipGain_ = 1, decay_ = 0, oldNote_ = 1;
};

/// A short straight fade to a lower level, which then stays.
class LevelDrop {
 public:
  void Reset() { *this = {}; }
  void DropTo(float level, float sampleRate);
  void Apply(std::span<float> gains) {
    if (floor_ != 1) Drop(gains);
  }

 private:
  void Drop(std::span<float> gains);

  float gain_ = 1, floor_ = 1, step_ = 0;
};

/// The last sound of a voice whose slot was taken, rendered ahead at that moment.
class StolenTail {
 public:
  static constexpr int kMaxFrames = 2304;

  void Reset() { position_ = length_ = 0; }
  bool IsActive() const { return position_ < length_; }
  /// Starts anew from now, and returns that many frames to add to; what was left of an earlier tail is in them.
  StereoSpan Extend(int frames);
  void AddTo(StereoSpan output) {
    if (IsActive()) Add(output);
  }

 private:
  void Add(StereoSpan output);

  std::array<float, kMaxFrames> left_{}, right_{};
  int position_ = 0, length_ = 0;
};

}  // namespace kvnode
