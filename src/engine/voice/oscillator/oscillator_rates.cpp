#include "engine/voice/oscillator/oscillator_rates.h"

#include <cmath>

#include "dsp/one_pole.h"

namespace kvnode {
namespace {

constexpr double kReferenceRate = 48000;
// A share s of the gap closed per chunk of 1/750 s is a time constant of (1/750 s) / -ln(1 - s), which then holds for
// chunks of any length: the pan's share of 0.12 is 10.43 ms, the spreads' 1 - 0.7^0.23377 is 16 ms.
constexpr double kQuickSeconds = 0.005, kSlowSeconds = 0.017, kRelayoutSeconds = 0.02;
constexpr double kPanSeconds = 0.01043, kStereoSpreadSeconds = 0.016;
constexpr double kPhaseRejoinKeep = 0.98;  // Of the distance, each sample.
constexpr double kOutputDcHz = 5, kModulatorDcHz = 20;
constexpr double kWarpFadeSeconds = 0.0015, kChangeFadeSeconds = 0.002;
constexpr double kTableFadeSeconds = 0.007, kUnisonFadeSeconds = 0.08, kSampleFadeSeconds = 0.005;
constexpr double kShortestFade = 8;  // Samples.

}  // namespace

void OscillatorRates::Prepare(double rate) {
  sampleRate = static_cast<float>(rate);
  rateRatio = static_cast<float>(rate / kReferenceRate);
  outputDcPole = 1 - OnePoleCoefficientForHz(kOutputDcHz, rate);
  modulatorDcPole = 1 - OnePoleCoefficientForHz(kModulatorDcHz, rate);

  // Fade lengths stay in fractional samples: rounding them to whole ones would move a fade's end by under a sample.
  const auto samples = [rate](double seconds) { return static_cast<float>(std::max(kShortestFade, seconds * rate)); };
  warpFade = samples(kWarpFadeSeconds);
  changeFade = samples(kChangeFadeSeconds);
  tableFade = samples(kTableFadeSeconds);
  unisonFade = samples(kUnisonFadeSeconds);
  sampleFade = samples(kSampleFadeSeconds);

  for (int frames = 1; frames <= kMaxVoiceChunk; ++frames) {
    const auto share = [=](double seconds) { return OnePoleCoefficient(seconds, rate / frames); };
    steps[frames] = {.quick = share(kQuickSeconds),
                     .slow = share(kSlowSeconds),
                     .relayout = share(kRelayoutSeconds),
                     .pan = share(kPanSeconds),
                     .stereoSpread = share(kStereoSpreadSeconds),
                     .phaseRejoin = static_cast<float>(1 - std::pow(kPhaseRejoinKeep, frames))};
  }
}

}  // namespace kvnode
