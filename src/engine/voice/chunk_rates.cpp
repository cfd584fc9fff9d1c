#include "engine/voice/chunk_rates.h"

#include <algorithm>
#include <cmath>

namespace kvnode {
namespace {

constexpr double kChunksPerSecond = 750;
constexpr int kShortestNominalFrames = 16;

// Per nominal chunk.
constexpr double kLaneResponse = 0.3, kGroupResponse = 0.2, kBendResponse = 0.25;
constexpr double kDriftKeep = 0.995;

}  // namespace

void ChunkRates::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  const int nominal = std::max(kShortestNominalFrames, static_cast<int>(sampleRate / kChunksPerSecond));
  nominalFrames_ = std::min(nominal, kMaxVoiceChunk);

  // Every chunk has at least one frame (the engine cuts none at the offset where it starts); the entry for 0 frames
  // moves nothing.
  for (int frames = 0; frames <= kMaxVoiceChunk; ++frames) {
    const double chunks = static_cast<double>(frames) / nominal;
    const auto smoothing = [&](double response) { return static_cast<float>(1 - std::pow(1 - response, chunks)); };
    const double keep = std::pow(kDriftKeep, chunks);
    // The step that leaves the walk's variance as it is for nominal chunks.
    const double step = std::sqrt((1 - keep * keep) / (1 - kDriftKeep * kDriftKeep));
    steps_[frames] = {smoothing(kLaneResponse), smoothing(kGroupResponse), smoothing(kBendResponse),
                      static_cast<float>(keep), static_cast<float>(step)};
  }
}

}  // namespace kvnode
