/*
 * Tilts the spectrum with a low and a high shelf of opposite gain. Each chunk moves sample by
 * sample from the shelves of its first tilt towards those of its last, and the latest design is
 * kept, so a steady tilt needs no new one. Prepare must come first.
 */
#include "engine/effects/tilt_filter.h"

namespace kvnode {
namespace {

constexpr float kShelfQ = 0.7f;
constexpr float kLeastTilt = 0.001f;

}  // namespace

void TiltFilter::Prepare(const Range& range, double sampleRate) {
  range_ = range;
  sampleRate_ = sampleRate;
  // NAN equals nothing, itself included, so the next ShelvesFor designs afresh.
  designedTilt_ = NAN;
  Reset();
}

const TiltFilter::Shelves& TiltFilter::ShelvesFor(float tilt) {
  if (tilt != designedTilt_) {
    designedTilt_ = tilt;
    // With a `fullDb` of 6, a tilt of 0.5 sets the low shelf to -3 dB and the high one to +3 dB.
    shelves_ = {DesignBiquad(BiquadType::LowShelf, sampleRate_, range_.lowHz, kShelfQ, -range_.fullDb * tilt),
                DesignBiquad(BiquadType::HighShelf, sampleRate_, range_.highHz, kShelfQ, range_.fullDb * tilt)};
  }
  return shelves_;
}

void TiltFilter::Process(const ChunkRamp& tilt, StereoSpan audio) {
  if (Max(Abs(tilt.From()), Abs(tilt.To())) <= kLeastTilt) return Reset();

  // Copies, since the second call may overwrite the pair that the first one returned by reference.
  const Shelves from = ShelvesFor(tilt.From()), to = ShelvesFor(tilt.To());
  const ChunkRamp share(0, 1, audio.frames);
  for (int i = 0; i < audio.frames; ++i) {
    for (std::size_t shelf = 0; shelf < to.size(); ++shelf) {
      const BiquadCoefficients coefficients = BiquadBetween(from[shelf], to[shelf], share(i));
      audio.left[i] = states_[shelf][0].Process(coefficients, audio.left[i]);
      audio.right[i] = states_[shelf][1].Process(coefficients, audio.right[i]);
    }
  }
}

}  // namespace kvnode
