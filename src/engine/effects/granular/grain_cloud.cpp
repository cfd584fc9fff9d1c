/*
 * Plays up to 32 overlapping grains out of a shared recording, in groups of eight lanes. The bits
 * of sounding_ mark the slots in use: Add claims the lowest free one and fills its lane, and
 * Render mixes the grains onto the wet signal and frees the slots of those that ended. What a
 * grain reads is interpolated, filtered, blended with noise if there is texture, then windowed and
 * panned.
 */
#include "engine/effects/granular/grain_cloud.h"

#include "dsp/xorshift.h"

namespace kvnode {
namespace {

constexpr float kLowestHz = 200, kOpenHz = 19999;
constexpr float kLeastAliasingSpeed = 1.01f;
/// The noise of the texture never falls below this share of the window.
constexpr float kTextureFloor = 0.1f;
constexpr unsigned kAllLanes = 0xFF;

}  // namespace

void GrainCloud::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  // Returns hz to 0, which no clamped cutoff equals, so the next SetLowPass computes its
  // coefficients for the new rate.
  lowPass_ = {};
}

void GrainCloud::Reset() {
  groups_ = {};
  sounding_ = 0;
  std::array<std::uint32_t, kLanes> seeds;
  // Each lane is seeded from a different number, and a reset repeats the same noise.
  for (int lane = 0; lane < kLanes; ++lane) seeds[lane] = MixBits(lane + 1);
  noise_ = Int8::Load(seeds.data());
}

// The zero is placed so that the filter is 3 dB down at the cutoff, however close that is to half the rate.
void GrainCloud::SetLowPass(float hz) {
  hz = Clamp(hz, kLowestHz, kOpenHz);
  if (hz == lowPass_.hz) return;
  lowPass_ = {.hz = hz};
  // Fully open, the filter keeps b0 = 1, b1 = 0 and pole = 0 and passes its input unchanged.
  if (hz == kOpenHz) return;
  const double angle = 2 * std::numbers::pi * std::min(hz / sampleRate_, 0.49);
  const double pole = std::exp(-angle), cosine = std::cos(angle), sum = 1 - pole;
  // b0 + b1 = 1 - pole gives a gain of 1 at 0 Hz. Half power at the cutoff then fixes the product
  // b0 * b1, and b0 is the larger root of the resulting quadratic.
  const double product = (sum * sum - 0.5 * (1 - 2 * pole * cosine + pole * pole)) / (2 * (1 - cosine));
  const double b0 = (sum + std::sqrt(std::max(sum * sum - 4 * product, 0.0))) / 2;
  lowPass_ = {hz, static_cast<float>(b0), static_cast<float>(sum - b0), static_cast<float>(pole)};
}

void GrainCloud::Add(const PlannedGrain& grain, const Recording& recording, int now) {
  const int slot = std::countr_one(sounding_), lane = slot % kLanes;
  sounding_ |= 1u << slot;
  Group& group = groups_[slot / kLanes];

  // With now = 1000 and a delay of 64.25 the position is 935.75: index 935, fraction 0.75.
  const double position = now - grain.delay, whole = std::floor(position);
  const int index = static_cast<int>(whole);
  group.index = SelectInt(Mask8::FromBits(1u << lane), index, group.index);
  group.fraction[lane] = static_cast<float>(position - whole);
  group.speed[lane] = grain.speed;
  group.phase[lane] = 0;
  group.phaseStep[lane] = 1 / grain.frames;
  const float speed = Abs(grain.speed);
  // Fast reading folds high frequencies down, so the cutoff falls with speed: at speed 2 it is
  // 0.25 of the sample rate.
  group.antiAliasCoefficient[lane] =
      speed > kLeastAliasingSpeed ? OnePoleCoefficientForHz(Min(0.5f / speed, 0.45f), 1) : 1;

  // Constant-power pan: the centre gives both sides a gain of 1, hard left gives sqrt(2) and 0.
  const float angle = (1 + grain.pan) * (kPi / 4);
  for (int channel = 0; channel < 2; ++channel) {
    Side& side = group.sides[channel];
    side.gain[lane] = std::numbers::sqrt2_v<float> * FastSin(channel == 0 ? angle + kPi / 2 : angle);
    // The filters start as if this sample had long been playing, so neither the lane's previous
    // grain nor a jump from zero is heard.
    const float first = *recording.From(channel, index);
    side.antiAlias[0].state[lane] = side.antiAlias[1].state[lane] = side.lastInput[lane] = side.lastOutput[lane] =
        first;
  }
}

void GrainCloud::Render(const Voicing& voicing, const Recording& recording, StereoSpan wet, int from, int to) {
  for (int first = 0; first < kMostGrains; first += kLanes) {
    const unsigned before = (sounding_ >> first) & kAllLanes;
    if (before == 0) continue;
    const unsigned after = RenderGroup(groups_[first / kLanes], before, voicing, recording, wet, from, to);
    sounding_ &= ~((before & ~after) << first);
  }
}

unsigned GrainCloud::RenderGroup(Group& group, unsigned sounding, const Voicing& voicing, const Recording& recording,
                                 StereoSpan wet, int from, int to) {
  Mask8 alive = Mask8::FromBits(sounding);
  for (int i = from; i < to; ++i) {
    // Lanes without a living grain still run through the arithmetic, but a window of 0 keeps them
    // out of the sum.
    const Float8 window = Select(alive, GrainWindow(voicing.window, group.phase), 0.0f);
    std::array<int, kLanes> indices;
    group.index.Store(indices.data());
    Float8 samples[2];
    for (int channel = 0; channel < 2; ++channel) {
      const Taps8 taps = LoadTaps([&](int lane) { return recording.From(channel, indices[lane] - 1); });
      const Float8 read = CubicRead(taps.a, taps.b, taps.c, taps.d, group.fraction);
      const Float8 x = samples[channel] = Filtered(group.sides[channel], read, group.antiAliasCoefficient);
      if (voicing.texture > 0)
        samples[channel] = Lerp(x, (Abs(x) + kTextureFloor * window) * NextNoise(), voicing.texture);
    }
    const Float8 mid = 0.5f * (samples[0] + samples[1]);
    wet.left[i] += HorizontalSum(Lerp(samples[0], mid, voicing.monoShare(i)) * window * group.sides[0].gain);
    wet.right[i] += HorizontalSum(Lerp(samples[1], mid, voicing.monoShare(i)) * window * group.sides[1].gain);

    // Floor also carries backwards: fraction 0.25 at speed -1 gives -0.75, so whole is -1 and the
    // fraction stays 0.25.
    const Float8 moved = group.fraction + group.speed, whole = Floor(moved);
    group.index = (group.index + TruncateToInt(whole)) & (recording.Size() - 1);
    group.fraction = moved - whole;
    group.phase = Min(group.phase + group.phaseStep, 1.0f);
    alive = alive & (group.phase < 1.0f);
  }
  return alive.Bits();
}

Float8 GrainCloud::Filtered(Side& side, Float8 x, Float8 antiAliasCoefficient) const {
  for (OnePole<Float8>& pole : side.antiAlias) x = pole.LowPass(x, antiAliasCoefficient);
  side.lastOutput = lowPass_.b0 * x + lowPass_.b1 * side.lastInput + lowPass_.pole * side.lastOutput;
  side.lastInput = x;
  return side.lastOutput;
}

Float8 GrainCloud::NextNoise() {
  noise_ = XorshiftStep(noise_);
  return ToFloat(noise_) * 0x1p-31f;
}

void GrainCloud::Show(const Recording& recording, GrainDisplay& display) const {
  for (std::uint32_t rest = sounding_; rest != 0; rest &= rest - 1) {
    const int slot = std::countr_zero(rest), lane = slot % kLanes;
    const Group& group = groups_[slot / kLanes];
    const float left = group.sides[0].gain[lane], right = group.sides[1].gain[lane];
    display.slots[slot].position = ToFloat(group.index)[lane] / static_cast<float>(recording.Size());
    display.slots[slot].phase = group.phase[lane];
    // This is the balance of the two gains, not the planned pan: a pan of 0.5 shows as about 0.41.
    display.slots[slot].pan = (right - left) / (right + left);
  }
  display.activeSlots = sounding_;
  display.version = display.version + 1;
}

}  // namespace kvnode
