#pragma once

#include <array>
#include <cstdint>

#include "base/lock_free_queue.h"
#include "base/relaxed.h"
#include "dsp/stereo_span.h"

/// The latest output frames, for the displays that draw the signal itself.
class OutputCapture {
 public:
  static constexpr int kFrames = 32768;

  // Audio thread.
  void Write(kvnode::StereoSpan audio);

  // Any thread. Positions count the frames written so far.
  int64_t LastWritten() const { return lastWritten_.load(std::memory_order_acquire); }
  /// The end of the last run that was loud enough to see.
  int64_t LastAudible() const { return lastAudible_; }
  float Left(int64_t position) const { return left_[position & (kFrames - 1)]; }
  float Right(int64_t position) const { return right_[position & (kFrames - 1)]; }

 private:
  std::array<Relaxed<float>, kFrames> left_, right_;
  std::atomic<int64_t> lastWritten_{0};
  Relaxed<int64_t> lastAudible_{-100000};
};

/// Lights for a moment whenever the output reaches full scale.
class ClipIndicator {
 public:
  // Audio thread.
  void Update(kvnode::StereoSpan audio, double sampleRate);

  // Any thread.
  bool IsActive() const { return holdCountdown_ > 0; }
  void Clear() { holdCountdown_ = 0; }

 private:
  Relaxed<int> holdCountdown_;
};

/// Cuts the output into blocks for the scope: those with sound, and the first silent one after them.
class OutputAnalyserFeed {
 public:
  static constexpr int kBlockFrames = 256;

  struct Block {
    std::array<float, kBlockFrames> left{}, right{};
  };

  // Audio thread. A block that finds the queue full is dropped.
  void Push(kvnode::StereoSpan audio);

  // Editor thread.
  bool Pop(Block& block) { return blocks_.Pop(block); }

 private:
  void FinishBlock();

  LockFreeQueue<Block, 64> blocks_;
  Block block_;
  int fill_ = 0;
  float absSum_ = 0;
  float previousSum_ = 0;
};

/// The plug-in's finished output as the editor sees it.
struct OutputMonitors {
  Relaxed<bool> outputCaptureOn;  ///< Set by the editor while it is open; the analysers rest without it.
  OutputCapture capture;
  OutputAnalyserFeed scope;
  ClipIndicator clip;

  /// Audio thread: the last step of every sub-block. `sounding` is false once the output has been silent for a while.
  void Feed(kvnode::StereoSpan output, double sampleRate, bool sounding);
};
