/*
 * Runs a four-stage low-pass ladder whose feedback is solved for the current sample rather than
 * taken from the one before.
 */
#include "engine/sampler/voice/filter_nodes.h"

#include "dsp/fast_math.h"
#include "engine/filters/filter_laws.h"

namespace kvnode {
namespace {

constexpr float kMostLadderFeedback = 9.2f;

}  // namespace

TransistorLadder::Tuning TransistorLadder::Resonating(float resonance, float drive) {
  // The resonance curve of a ladder of 24 dB an octave, the voices' own; the ladder oscillates from 4 on.
  const float feedback = DriveCurve(resonance, true);
  return {.feedback = Min(feedback * (1 + drive * 2 / 3), kMostLadderFeedback), .inputGain = 1 + feedback / 4};
}

float TransistorLadder::StageGain(double cutoffHz, double sampleRate) {
  const float g = SvfTuning::For(cutoffHz, 1, sampleRate).g;
  return g / (1 + g);
}

float TransistorLadder::SolveFeedback(const Tuning& tuning, float x) const {
  const float g = tuning.gain;
  // A stage gives g * input + (1 - g) * state, so four in a row give g^4 * input plus this sum.
  // With x - feedback * y as the input, solving for y gives the result below, which leaves out the
  // tanh.
  const float fromStages = (((g * stages_[0] + stages_[1]) * g + stages_[2]) * g + stages_[3]) * (1 - g);
  const float through = g * g * g * g;
  return through * (x - tuning.feedback * fromStages) / (1 + tuning.feedback * through) + fromStages;
}

float TransistorLadder::ProcessSample(const Tuning& tuning, float x) {
  x *= tuning.inputGain;
  x = FastTanh(x - tuning.feedback * SolveFeedback(tuning, x));
  for (float& stage : stages_) {
    // With a gain of 0.5, a state of 0 and an input of 1, the output is 0.5 and the state becomes
    // 1.
    const float step = (x - stage) * tuning.gain;
    x = stage + step;
    stage = x + step;
  }
  return x;
}

}  // namespace kvnode
