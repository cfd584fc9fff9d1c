/*
 * Each channel counts samples on its own clock and, when that reaches the period, takes the input
 * with dither added, rounds it and holds it. Process first has AlignClocks fit both clocks to the
 * period and lead, then overwrites the audio frame by frame, both channels drawing dither from one
 * random sequence.
 */
#include "engine/effects/drive/crush_quantiser.h"

#include "dsp/scalar.h"

namespace kvnode {
namespace {

constexpr std::uint32_t kSeed = 0xC1A55E42;
constexpr float kMostShapedBits = 15.5f;
constexpr float kLeastClockChange = 0.001f, kShortestLinePeriod = 1.0001f;

}  // namespace

void CrushQuantiser::Reset(float resting) {
  channels_.fill({.held = resting, .previous = resting});
  period_ = lead_ = 0;
  random_ = {kSeed};
}

void CrushQuantiser::AlignClocks(float period, float lead) {
  // This compares with the values last applied, so a slow glide adds up until it passes the
  // threshold.
  if (Abs(period - period_) <= kLeastClockChange && Abs(lead - lead_) <= kLeastClockChange) return;
  period_ = period;
  lead_ = lead;
  channels_[0].clock = std::fmod(channels_[0].clock, period);
  channels_[1].clock = std::fmod(channels_[0].clock + lead, period);
}

/// Triangular, in -1..1.
float CrushQuantiser::NextDither() {
  const float first = BipolarFromLowBits(random_.Next());
  return 0.5f * (first + BipolarFromLowBits(random_.Next()));
}

void CrushQuantiser::Process(const Settings& settings, StereoSpan audio) {
  const float period = settings.period;
  AlignClocks(period, (period - 1) * settings.stereo);
  const float levels = std::exp2(settings.bits - 1), step = 1 / levels;
  const float shaping = settings.bits < kMostShapedBits ? settings.noiseShaping : 0;
  // At a period of 1 the clock is back at 0 after each take, so a line would give the previous
  // take, a sample late.
  const bool drawsLines = settings.linear && period > kShortestLinePeriod;

  for (int i = 0; i < audio.frames; ++i) {
    for (int index = 0; index < 2; ++index) {
      Channel& channel = channels_[index];
      float& sample = audio.Channel(index)[i];
      if (++channel.clock >= period) {
        // Keeping the remainder allows fractional periods: at 2.5 the takes come 3 and 2 samples
        // apart in turn.
        channel.clock -= period;
        const float wanted = sample + NextDither() * settings.dither * step - shaping * channel.error;
        channel.previous = channel.held;
        channel.held = RoundEven(wanted * levels) * step;
        channel.error = channel.held - wanted;
      }
      sample = drawsLines ? Lerp(channel.previous, channel.held, channel.clock / period) : channel.held;
    }
  }
}

}  // namespace kvnode
