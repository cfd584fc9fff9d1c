#pragma once

#include <algorithm>

namespace kvnode {

/// The engine renders at most this many frames at a time.
inline constexpr int kMaxSubBlock = 64;

/// The most frames between two evaluations of the global modulation.
inline int ControlChunkFrames(double sampleRate) { return std::max(16, static_cast<int>(sampleRate / 750)); }

/// The signal paths that have an effects rack. The mini row carries the voices' noise.
enum class BusRow { Osc1, Osc2, Osc3, Mini, Sampler, Master };

inline constexpr int kVoiceBusRows = 4;
inline constexpr int kSourceBusRows = 5;

}  // namespace kvnode
