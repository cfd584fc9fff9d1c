#include <gtest/gtest.h>

#include <cmath>

#include "engine/audioin/hard_tune_shifter.h"
#include "engine/audioin/pv_pitch_shifter.h"
#include "mode_rig.h"

namespace kvnode {
namespace {

using namespace test;

/// The largest difference from the input `delay` samples earlier, from `from` on, against the input's peak.
double DelayError(SignalView output, SignalView input, int delay, int from, double scale = 1) {
  double error = 0;
  for (size_t i = from; i < output.size(); ++i) error = std::max(error, std::abs(output[i] - scale * input[i - delay]));
  return error / Peak(input);
}

TEST(PvPitchShifter, WithNothingMovedGivesTheInputOneFrameLate) {
  ModeRig<PvPitchShifter> rig;
  const Signal noise = WhiteNoise(48000, 0.3);
  const int frame = rig.mode.Latency();
  EXPECT_EQ(frame, 2048);
  // Squared Hann windows a quarter of a frame apart add up to 1.5, which the overlap-add scales by 0.667.
  EXPECT_LT(DelayError(rig.Run(noise), noise, frame, 2 * frame, 1.5 * 0.667), 1e-5);
}

TEST(HardTuneShifter, PassesWhatIsNotPeriodicLateAndDry) {
  ModeRig<HardTuneShifter> rig;
  rig.settings.hardTune = {.shiftSemitones = 7, .snap = 0};
  const Signal whisper = WhiteNoise(48000, 0.3);
  const int delay = rig.mode.Latency();
  EXPECT_EQ(delay, 2880);
  EXPECT_EQ(DelayError(rig.Run(whisper), whisper, delay, delay + 480), 0);
}

}  // namespace
}  // namespace kvnode
