#include "engine/core/buses/sampler_feed.h"

#include <cmath>
#include <utility>

#include "engine/core/test_params.h"
#include "engine/voice/oscillator_gate.h"

namespace kvnode {
namespace {

/// The level at which the voices are mixed too. It applies to the faintest tail as well, so that the level does not
/// step up where a tail falls below the threshold of audibility.
constexpr float kSamplerMixLevel = 0.7f;

}  // namespace

SamplerFeed::Outcome SamplerFeed::Process(const TestParams& params, bool analysing, StereoSpan audio) {
  const bool arpeggiated = params.arp.anyActive && params.arp.samplerToArp;
  Outcome outcome{.leftArpeggiator = std::exchange(wasArpeggiated_, arpeggiated) && !arpeggiated};
  const float peak = audio.Peak();
  if (peak == 0) return outcome;

  outcome.dropped = !std::isfinite(peak) || (!params.arp.samplerToArp && ArpMutesUnroutedSources(params));
  if (outcome.dropped) {
    audio.Clear();
  } else {
    analyser_.Push(audio, analysing);
    audio.Scale(kSamplerMixLevel);
  }
  return outcome;
}

}  // namespace kvnode
