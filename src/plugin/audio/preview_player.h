#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/hand_off.h"
#include "base/relaxed.h"
#include "dsp/stereo_span.h"

/// Audio to audition.
struct PreviewPCM {
  std::vector<float> left, right;
  double sampleRate = 44100;
  bool loop = false;
};

/// Plays a file from a browser or a sample from an editor straight into the output, past the engine.
class PreviewPlayer {
 public:
  static constexpr int64_t kStopped = -1;

  // Any thread but the audio thread.
  void Start(std::shared_ptr<const PreviewPCM> pcm, float gain, int64_t startFrame = 0);
  void Stop();
  /// The audio of the last `Start` until a `Stop`, so that a browser can tell its own audition from another's; it may
  /// have ended since.
  const PreviewPCM* Started() const { return started_.load(); }
  /// Frees the audio that no longer plays.
  void Collect() { requests_.Collect(); }

  // Any thread.
  /// The frame that plays next, or `kStopped`.
  int64_t Position() const { return publishedPosition_; }

  // Audio thread.
  void AddTo(kvnode::StereoSpan audio, double sampleRate);

 private:
  struct Request {
    std::shared_ptr<const PreviewPCM> pcm;
    float gain;
    int64_t startFrame;
  };

  /// False when the audio has ended.
  bool Play(const Request& request, kvnode::StereoSpan audio, double sampleRate);

  HandOff<Request> requests_;
  std::atomic<const PreviewPCM*> started_{nullptr};
  Relaxed<int64_t> publishedPosition_{kStopped};
  double position_ = kStopped;
};
