/*
 * Runs a zone's peaking bands in series over a stereo block, in place. Starting designs the
 * coefficients and stores just the bands that change the sound, so a flat zone leaves the list
 * empty and costs no filtering.
 */
#include "engine/sampler/voice/zone_equalizer.h"

namespace kvnode {
namespace {

constexpr float kFlatDb = 0.05f;

BiquadCoefficients DesignBand(const ZoneEqBand& band, float sampleRate) {
  const double hz = Clamp(band.frequencyHz, 20, 0.45f * sampleRate);
  const double angle = 2 * std::numbers::pi * hz / sampleRate;
  const double octaves = Clamp(band.bandwidthOctaves, 0.05f, 12);
  // Turns a bandwidth in octaves into Q. The frequency limit above keeps the angle below pi, so
  // the sine stays positive.
  const double q = 0.5 / std::sinh(std::numbers::ln2 / 2 * octaves * angle / std::sin(angle));
  return DesignBiquad(BiquadType::Peak, sampleRate, hz, q, band.gainDb);
}

}  // namespace

void ZoneEqualizer::Start(const Zone& zone, float sampleRate) {
  bands_.Clear();
  for (const ZoneEqBand& band : zone.eq)
    if (const auto c = Design(band, sampleRate)) bands_.Add({*c, {}, {}});
}

void ZoneEqualizer::ChangeRate(const Zone& zone, float sampleRate) {
  const FixedVector<Band, Zone::kEqBands> before = bands_;
  Start(zone, sampleRate);
  // A band that is now out of reach goes; the others keep what they hold.
  if (bands_.size() != before.size()) return;
  // States are paired by index, which needs equal counts.
  for (int i = 0; i < bands_.size(); ++i) {
    bands_[i].left = before[i].left;
    bands_[i].right = before[i].right;
  }
}

std::optional<BiquadCoefficients> ZoneEqualizer::Design(const ZoneEqBand& band, float sampleRate) {
  // Negated so that a NaN gain is dropped too.
  if (!(Abs(band.gainDb) >= kFlatDb)) return std::nullopt;
  const BiquadCoefficients c = DesignBand(band, sampleRate);
  // One infinite or NaN coefficient spoils the sum, so one test covers all five.
  if (!IsFinite(c.b0 + c.b1 + c.b2 + c.a1 + c.a2)) return std::nullopt;
  return c;
}

void ZoneEqualizer::Run(StereoSpan audio) {
  for (Band& band : bands_) {
    for (int i = 0; i < audio.frames; ++i) {
      audio.left[i] = band.left.Process(band.coefficients, audio.left[i]);
      audio.right[i] = band.right.Process(band.coefficients, audio.right[i]);
    }
  }
}

}  // namespace kvnode
