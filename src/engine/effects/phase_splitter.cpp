/*
 * Sets the coefficients of the two chains for a sample rate: from fixed poles up to 50 kHz, from a
 * designed half-band filter above. Prepare has to come before Process, since with no sections a
 * chain passes its input through unchanged.
 */
#include "engine/effects/phase_splitter.h"

#include "dsp/half_band.h"

namespace kvnode {
namespace {

/// The poles of the usual four-section pair. Above its rate they would leave too much of the bass unsplit.
constexpr float kInPhasePoles[] = {0.402192116f, 0.856171072f, 0.972290933f, 0.995288491f};
constexpr float kQuadraturePoles[] = {0.69238776f, 0.936065435f, 0.988229513f, 0.998748839f};
constexpr double kHighestRateOfUsualPair = 50000;
constexpr double kTransitionHz = 43.5924;

}  // namespace

void PhaseSplitter::Prepare(double sampleRate) {
  if (sampleRate <= kHighestRateOfUsualPair) {
    sections_ = std::size(kInPhasePoles);
    for (int i = 0; i < sections_; ++i) {
      // A section's memory lies two samples back, so its coefficient is the pole squared: 0.402
      // gives 0.162.
      inPhase_.coefficients[i] = kInPhasePoles[i] * kInPhasePoles[i];
      quadrature_.coefficients[i] = kQuadraturePoles[i] * kQuadraturePoles[i];
    }
  } else {
    std::array<double, 2 * kMostSections> designed;
    DesignHalfBand(designed, kTransitionHz / sampleRate);
    sections_ = kMostSections;
    for (int i = 0; i < sections_; ++i) {
      // The designed coefficients alternate between the chains: 0, 2, 4 and on go here, 1, 3, 5
      // and on to the quadrature.
      inPhase_.coefficients[i] = static_cast<float>(designed[2 * i]);
      quadrature_.coefficients[i] = static_cast<float>(designed[2 * i + 1]);
    }
  }
  Reset();
}

void PhaseSplitter::Reset() {
  for (Chain* chain : {&inPhase_, &quadrature_}) chain->oneBack = chain->twoBack = {};
  lastQuadrature_ = 0;
}

}  // namespace kvnode
