#pragma once

#include <array>
#include <bitset>

#include "base/relaxed.h"
#include "engine/core/buses/bus_router.h"
#include "engine/core/buses/source_bus.h"
#include "engine/effects/stereo_chunk.h"

namespace kvnode {

struct BusSends;

/// The five sources' way through their effects into one mix, and the master's effects on that mix.
class BusMixer {
 public:
  static constexpr int kMaxSamplerLatency = 512;

  // Set-up thread, audio stopped.
  void Prepare(double sampleRate, int maxBlockFrames = kAssumedMaxBlockFrames);

  // Audio thread.
  /// Cuts every tail.
  void Reset();
  void SetOrder(const FxOrder& order);
  /// The samples by which the sampler is late before its effects; the other sources wait for it.
  void SetSamplerLatency(int samples) { samplerLatency_ = samples; }

  /// Starts a sub-block with silent sources.
  void ClearSources(int frames);
  /// Where a source renders its sub-block.
  StereoSpan Source(BusRow row) {
    handedOut_[static_cast<int>(row)] = true;
    return sources_[static_cast<int>(row)].Span(frames_);
  }
  /// Overwrites `mix`. A source with a sample that is not finite is left out.
  void MixSources(const BusSends& sends, const FxParams& params, const FxContext& context, StereoSpan mix);
  /// Sets the master's effects, and shows the mix on the master's spectrum before the master pan and width move it.
  void TakeMasterInput(const BusSends& sends, const FxContext& context, StereoSpan mix);
  /// After TakeMasterInput in the same sub-block.
  void RunMaster(const FxParams& params, const FxContext& context, StereoSpan mix);
  /// In place of the steps above, while every bus is asleep.
  void AdvanceIdleChains(const FxParams& params, const FxContext& context, int frames);

  bool BusesSilent() const;
  /// On, a bus that would only pass a silent sub-block on unchanged is left out of it, and the buses take their
  /// other shortcuts (see SourceBus::TakeShortcuts). Off, every bus runs every sub-block in full, which sounds the
  /// same.
  void TakeShortcuts(bool take);
  /// From a source to the output.
  int FxLatency(const BusSends& sends, const FxParams& params) const;
  int Owner(int row) const { return router_.Owner(row); }

  // Any thread.
  /// The rack that belongs to the row now.
  FxRack& Rack(BusRow row);

 private:
  using BusAudio = std::array<StereoSpan, kSourceBusRows>;

  using SourcePeaks = std::array<float, kSourceBusRows>;
  using BusSet = std::bitset<kSourceBusRows>;

  /// Clears each source with a sample that is not finite, and gives the peak of each.
  SourcePeaks DropBrokenSources();
  void AlignAndAdd(const BusAudio& audio, BusSet resting, const FxParams& params, StereoSpan mix);

  std::array<StereoChunk, kSourceBusRows> sources_;
  /// Which sources Source gave out since they were last cleared.
  std::array<bool, kSourceBusRows> handedOut_{};
  std::array<SourceBus, kSourceBusRows> buses_;
  FxBus master_{FxRack::Role::Master};
  BusRouter router_;
  std::array<Relaxed<int>, kSourceBusRows> publishedBus_{0, 1, 2, 3, 4};
  int frames_ = 0;
  int samplerLatency_ = 0;
  bool takesShortcuts_ = true;
};

}  // namespace kvnode
