#include "engine/core/buses/bus_filters.h"

#include <utility>

#include "engine/core/buses/bus_mixer.h"
#include "engine/core/test_params.h"

namespace kvnode {

void BusFilters::Prepare(double sampleRate) {
  sampler_.Prepare(sampleRate);
  noise_.Prepare(sampleRate);
}

void BusFilters::Reset() {
  sampler_.Reset();
  noise_.Reset();
}

void BusFilters::Process(const TestParams& params, float noteHz, BusMixer& mixer, int offset, int frames) {
  sampler_.Process(params.samplerFilterUnit, noteHz, mixer.Source(BusRow::Sampler).Slice(offset, frames));

  const bool noiseIsSample = params.noise.type == kNoiseTypeSample;
  const bool noiseWasSample = std::exchange(noiseWasSample_, noiseIsSample);
  if (noiseIsSample) {
    noise_.Process(params.noiseFilterUnit, noteHz, mixer.Source(BusRow::Mini).Slice(offset, frames));
  } else if (noiseWasSample) {
    // Cleared at once, rather than by running silence through it for a quarter of a second, which leaves it near rest.
    noise_.Reset();
  }
}

}  // namespace kvnode
