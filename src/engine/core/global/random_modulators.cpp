/*
 * Moves each random source that is in use through one step: a full phase or a new note triggers a
 * draw, the output runs or jumps from the previous draw to the new one, then passes a slew and the
 * polarity mapping. Settings and results both live in TestParams. The sources share one number
 * generator and are stepped in index order, so a draw by one changes what the next one gets.
 */
#include "engine/core/global/random_modulators.h"

#include "dsp/scalar.h"
#include "engine/core/test_params.h"

namespace kvnode {
namespace {

enum RandomMode { kPerlin, kSampleAndHold, kLorenz, kGauss, kWalk, kPhi };

constexpr float kLargestWalkStep = 0.4f;
constexpr float kGoldenStep = 0.618034f;
constexpr float kLongestSlewSeconds = 0.4f;

// With 120 BPM and a length of 4 beats this is 120 / 60 / 4 = 0.5 Hz. The free rate applies when
// the sync setting yields no beat length.
float RandomRateHz(const RandomSettings& settings, const BeatClock& clock) {
  const auto beats = static_cast<float>(RandomSyncBeats(settings.sync, clock.beatsPerBar));
  return beats > 0 ? Max(clock.tempoBpm, 0.001f) / 60 / Max(beats, 0.01f) : settings.rateHz;
}

// The share of the remaining distance to cover in this step. A `smooth` of 0.5 gives a time
// constant of 0.2 s; near zero the result is 1, an immediate jump, which also avoids dividing by
// zero.
float SlewCoefficient(float smooth, float seconds) {
  const float slewSeconds = smooth * kLongestSlewSeconds;
  return slewSeconds > 1e-5f ? 1 - std::exp(-seconds / slewSeconds) : 1.0f;
}

}  // namespace

void RandomModulators::Advance(float seconds, TestParams& params) {
  for (int i = 0; i < kNumRandomSources; ++i) {
    const RandomSettings& settings = params.random[i];
    RandomOutput& output = params.performance.random[i];
    Generator& generator = generators_[i];
    if (!settings.inUse) {
      output.value = 0;
      continue;
    }

    const bool perNote = settings.sync == kRandomSyncPerNote;
    if (!perNote) generator.phase += RandomRateHz(settings, params.clock) * seconds;
    if (perNote ? noteTriggered_ : generator.phase >= 1) {
      // Keeps the overshoot, so that the average rate does not depend on the step length.
      generator.phase = Fraction(generator.phase);
      generator.previous = generator.target;
      generator.target = Draw(settings.mode, generator.previous, params.performance.chaosValue);
      output.history[output.historyCount++ % kRandomHistoryLength] = generator.target;
    }

    const bool stepped = perNote || settings.mode == kSampleAndHold;
    const float shaped =
        stepped ? generator.target : Lerp(generator.previous, generator.target, SmoothStep(generator.phase));
    generator.smoothed = std::lerp(generator.smoothed, shaped, SlewCoefficient(settings.smooth, seconds));
    output.value = settings.unipolar ? generator.smoothed * 0.5f + 0.5f : generator.smoothed;
  }
  // Cleared only after the loop, so that one note reaches every source that is synced to notes.
  noteTriggered_ = false;
}

float RandomModulators::Draw(int mode, float previous, float chaos) {
  const float draw = random_.NextBipolar();
  switch (mode) {
    case kLorenz: return chaos;
    case kGauss: {
      const float second = random_.NextBipolar();
      return Clamp((draw + second + random_.NextBipolar()) / 2, -1, 1);
    }
    case kWalk: {
      const float value = previous + kLargestWalkStep * draw;
      // Reflects at the limits instead of clamping: 0.9 plus a step of 0.2 is 1.1, which becomes 2
      // - 1.1 = 0.9.
      return Abs(value) > 1 ? CopySign(2, value) - value : value;
    }
    case kPhi: golden_ = Fraction(golden_ + kGoldenStep); return 2 * golden_ - 1;
    default: return draw;
  }
}

}  // namespace kvnode
