#include "engine/sampler/voice/zone_equalizer.h"

namespace kvnode {
namespace {

constexpr float kFlatDb = 0.05f;

BiquadCoefficients DesignBand(const ZoneEqBand& band, float sampleRate) {
  const double hz = Clamp(band.frequencyHz, 20, 0.45f * sampleRate);
  const double angle = 2 * std::numbers::pi * hz / sampleRate;
  const double octaves = Clamp(band.bandwidthOctaves, 0.05f, 12);
  const double q = 0.5 / std::sinh(std::numbers::ln2 / 2 * octaves * angle / std::sin(angle));
  return DesignBiquad(BiquadType::Peak, sampleRate, hz, q, band.gainDb);
}

}  // namespace

void ZoneEqualizer::Start(const Zone& zone, float sampleRate) {
  bands_.Clear();
  for (const ZoneEqBand& band : zone.eq) {
    if (!(Abs(band.gainDb) >= kFlatDb)) continue;
    const BiquadCoefficients c = DesignBand(band, sampleRate);
    if (IsFinite(c.b0 + c.b1 + c.b2 + c.a1 + c.a2)) bands_.Add({c, {}, {}});
  }
}

void ZoneEqualizer::Process(StereoSpan audio) {
  for (Band& band : bands_) {
    for (int i = 0; i < audio.frames; ++i) {
      audio.left[i] = band.left.Process(band.coefficients, audio.left[i]);
      audio.right[i] = band.right.Process(band.coefficients, audio.right[i]);
    }
  }
}

}  // namespace kvnode
