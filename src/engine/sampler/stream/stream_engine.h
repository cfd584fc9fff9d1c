#pragma once

#include <array>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/sampler/stream/stream_ring.h"
#include "model/sampler/sampler_content.h"
#include "model/sampler/sampler_readouts.h"

namespace kvnode {

/// The voices' rings, and the thread that fills them from disk.
class StreamEngine {
 public:
  explicit StreamEngine(SamplerContent& content) : content_(content) {}
  ~StreamEngine();

  /// Set-up thread. Does nothing when the thread runs already.
  void StartStreamThread();

  StreamRing& Ring(int voice) { return rings_[voice]; }

 private:
  void StreamThreadMain();
  void FollowZones();
  void RefillRings();

  SamplerContent& content_;
  std::array<StreamRing, kSamplerVoices> rings_;

  // The thread's own.
  std::vector<StreamedSampleRef> samples_;  ///< Of the latest zones, in the order of their addresses.
  int samplesGeneration_ = 0;
  int firstRing_ = 0;

  std::mutex stopMutex_;
  std::condition_variable stopSignal_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace kvnode
