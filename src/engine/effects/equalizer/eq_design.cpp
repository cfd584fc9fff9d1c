#include "engine/effects/equalizer/eq_design.h"

#include "engine/effects/equalizer/matched_design.h"

namespace kvnode {
namespace {

int SectionsFor(EqSlope slope) { return 1 << std::clamp(static_cast<int>(slope), 0, 3); }

/// One of several sections has its Butterworth Q, scaled so that the band's Q is shared evenly among them. The pole Qs
/// are worked out from the pole angles rather than tabled, so each is exact to the last place: 0.5411961 and
/// 1.306563 for two sections; 0.5097955, 0.6013449, 0.8999762 and 2.5629154 for four; 0.5024193, 0.5224986,
/// 0.566944 and so on up to 5.1011486 for eight. Figures rounded to 0.601337, 0.9 or 0.5669052 are within 1e-4 of
/// these.
double SectionQ(double q, int section, int sections) {
  if (sections == 1) return q;
  const double butterworth = 0.5 / std::cos(std::numbers::pi * (2 * section + 1) / (4 * sections));
  return butterworth * std::pow(std::max(q, 1e-4), 1.0 / sections);
}

double PolynomialPower(double c0, double c1, double c2, double warp) {
  const double sum = c0 + c1 + c2;
  return sum * sum - 4 * warp * (c0 * c1 + c1 * c2 + 4 * c0 * c2 * (1 - warp));
}

}  // namespace

double EqDesign::PowerAt(double warp) const {
  double power = 1;
  for (const BiquadCoefficients& c : sections)
    power *=
        std::max(PolynomialPower(c.b0, c.b1, c.b2, warp), 0.0) / std::max(PolynomialPower(1, c.a1, c.a2, warp), 1e-30);
  return power;
}

float EqDesign::ResponseDb(double hz, double sampleRate) const {
  const double sine = std::sin(std::numbers::pi * hz / sampleRate);
  return static_cast<float>(10 * std::log10(std::max(PowerAt(sine * sine), 1e-30)));
}

EqDesign DesignEqBand(const EqBandSettings& band, double sampleRate) {
  EqDesign design{.routing = band.routing};
  if (!band.on) return design;
  auto& sections = design.sections;
  const double hz = band.frequencyHz;
  const int count = SectionsFor(band.slope);
  switch (band.type) {
    case EqBandType::Peak: sections.Add(MatchedPeakDesign(sampleRate, hz, band.q, band.gainDb)); break;
    case EqBandType::LowShelf:
    case EqBandType::HighShelf:
      sections.Add(MatchedShelfDesign(sampleRate, band.type == EqBandType::HighShelf, hz, band.q, band.gainDb));
      break;
    case EqBandType::LowPass:
    case EqBandType::HighPass:
      for (int i = 0; i < count; ++i)
        sections.Add(MatchedPassDesign(sampleRate, band.type == EqBandType::HighPass, hz, SectionQ(band.q, i, count)));
      break;
    case EqBandType::Notch: sections.Add(DesignBiquad(BiquadType::Notch, sampleRate, hz, band.q)); break;
    case EqBandType::BandPass:
      sections.Add(MatchedBandPassDesign(sampleRate, hz, band.q));
      while (sections.size() < 2 * count) sections.Add(sections[0]);
      break;
    case EqBandType::Tilt:
      sections.Add(MatchedShelfDesign(sampleRate, false, hz, band.q, -band.gainDb / 2));
      sections.Add(MatchedShelfDesign(sampleRate, true, hz, band.q, band.gainDb / 2));
      break;
  }
  return design;
}

EqDesign DesignEqTilt(float tiltDb, float pivotHz, double sampleRate) {
  constexpr double kQ = std::numbers::sqrt2 / 2;
  EqDesign design;
  if (Abs(tiltDb) <= kLeastEqTiltDb) return design;
  design.sections.Add(DesignBiquad(BiquadType::LowShelf, sampleRate, pivotHz, kQ, -tiltDb / 2));
  design.sections.Add(DesignBiquad(BiquadType::HighShelf, sampleRate, pivotHz, kQ, tiltDb / 2));
  return design;
}

}  // namespace kvnode
