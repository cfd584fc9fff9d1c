#include "engine/effects/modulation/phaser_sweep.h"

#include <algorithm>
#include <cmath>

#include "engine/effects/modulation/sweep_limits.h"

namespace kvnode {
namespace {

constexpr std::uint32_t kJitterSeed = 0xDEC0DE71, kRandomSeed = 0xC0CAC01A;
constexpr double kStereoGlideSeconds = 1 / (kTwoPi * 10);
/// A change to a smooth shape is made at the pace of an LFO of this rate.
constexpr double kShapeChangeHz = 10;
constexpr float kLowestCenterHz = 20, kHighestCenterHz = 16000;
/// At full 3D the right channel's sweep reaches this much higher.
constexpr float kThreeDReach = 0.25f;

/// By SweepSacred.
constexpr float kSweepRatios[] = {4000 / 200.0f, 2584 / 377.0f, 10, 6128 / 130.4f, 10};

constexpr double kAttackSeconds = 0.005, kReleaseSeconds = 0.08, kLevelGlideSeconds = 0.015;
/// The input levels that take the sweep to its bottom and its top.
constexpr float kBottomDb = -48, kTopDb = -6;
constexpr float kDbPerOctave = 6.0206f, kFirstLevelValue = 0.5f;

float StereoOf(const PhaserSettings& settings) { return Clamp(settings.stereoCycles, 0, 0.5f); }

}  // namespace

float PhaserSweepRatio(SweepSacred sacred) { return kSweepRatios[static_cast<int>(sacred)]; }

void PhaserSweep::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  gliding_.Prepare(sampleRate);
  stereoCycles_.Prepare(kStereoGlideSeconds, sampleRate);
  jitter_.Prepare(sampleRate);
}

void PhaserSweep::Start() {
  gliding_.Reset();
  stereoCycles_.Reset();
  isFresh_ = true;
  envelope_ = {};
  levelValue_.state = kFirstLevelValue;
}

void PhaserSweep::RestartModulation() {
  phase_ = {};
  jitter_.Restart(kJitterSeed);
  random_ = {kRandomSeed};
  sides_ = {};
}

double PhaserSweep::NextStep(const PhaserSettings& settings, float jitter, int frames) {
  return Max(settings.rateHz, 0) * jitter_.NextFactor(jitter, frames) / sampleRate_;
}

void PhaserSweep::Advance(const PhaserSettings& settings, float jitter, int frames) {
  MoveClock(settings, NextStep(settings, jitter, frames) * frames);
}

// However far the clock moves, each side draws a held value for every cycle that it begins, and the draws follow the
// order in which the cycles begin, so that the sides hold what as many samples would have left them.
void PhaserSweep::MoveClock(const PhaserSettings& settings, double cycles) {
  const std::array<float, 2> offsets = {0, StereoOf(settings) + 0.5f * Clamp01(settings.threeD)};
  std::array<std::uint64_t, 2> begun{};
  std::array<float, 2> ends{};
  for (int channel = 0; channel < 2; ++channel) {
    Side& side = sides_[channel];
    // Where the side stands before the move; a step back of more than half a cycle from where it last stood began a
    // cycle, as in ShapeAt.
    const float from = Fraction(phase_.Value() + offsets[channel]);
    const double to = from + std::max(cycles, 0.0);
    double whole = std::floor(to);
    float end = static_cast<float>(to - whole);
    if (end >= 1) end = 0, whole += 1;
    begun[channel] = static_cast<std::uint64_t>(whole) + (from < side.lastPhase - 0.5f ? 1 : 0);
    ends[channel] = side.lastPhase = end;
  }
  phase_.Advance(cycles);
  const std::uint64_t draws = begun[0] + begun[1];
  if (settings.shape != SweepShape::SampleAndHold || draws == 0) return;
  // The side that stands least far into its cycle began it last; at a tie the right side draws after the left.
  const int last = begun[1] > 0 && (begun[0] == 0 || ends[1] <= ends[0]) ? 1 : 0;
  const int other = 1 - last;
  random_.state = XorshiftSkip(random_.state, draws - (begun[other] > 0 ? 2 : 1));
  if (begun[other] > 0) sides_[other].held = BipolarFromLowBits(random_.Next());
  sides_[last].held = BipolarFromLowBits(random_.Next());
}

float PhaserSweep::ShapeAt(SweepShape shape, Side& side, float phase) {
  // A small step back is the stereo offset being turned down, not a new cycle.
  const bool wrapped = phase < side.lastPhase - 0.5f;
  side.lastPhase = phase;
  switch (shape) {
    case SweepShape::Sine: return FastSin(kTwoPi * phase);
    case SweepShape::Triangle: return 4 * Abs(phase - 0.5f) - 1;
    case SweepShape::Square: return phase < 0.5f ? 1 : -1;
    case SweepShape::SampleAndHold: return wrapped ? side.held = BipolarFromLowBits(random_.Next()) : side.held;
  }
  return 0;
}

void PhaserSweep::RenderLfo(SweepShape shape, double step, const ChunkRamp& leadCycles, StereoSpan values) {
  const bool hasEdges = shape == SweepShape::Square || shape == SweepShape::SampleAndHold;
  const float slew = SweepSlewStep(hasEdges ? step : std::max(step, kShapeChangeHz / sampleRate_));
  for (int i = 0; i < values.frames; ++i) {
    for (int channel = 0; channel < 2; ++channel) {
      Side& side = sides_[channel];
      const float value = ShapeAt(shape, side, Fraction(phase_.Value() + (channel == 0 ? 0 : leadCycles(i))));
      side.value = isFresh_ ? value : MoveTowards(side.value, value, slew);
      values.Channel(channel)[i] = side.value;
    }
    isFresh_ = false;
    phase_.Advance(step);
  }
}

void PhaserSweep::BlendWithLevel(const ChunkRamp& manual, StereoSpan input, StereoSpan values) {
  if (manual.IsAlways(0)) return;
  const float attack = OnePoleCoefficient(kAttackSeconds, sampleRate_);
  const float release = OnePoleCoefficient(kReleaseSeconds, sampleRate_);
  const float glide = OnePoleCoefficient(kLevelGlideSeconds, sampleRate_);
  for (int i = 0; i < input.frames; ++i) {
    envelope_.level = Min(envelope_.Follow(Max(Abs(input.left[i]), Abs(input.right[i])), attack, release), 1);
    const float height = Clamp01((kDbPerOctave * FastLog2(envelope_.level) - kBottomDb) / (kTopDb - kBottomDb));
    const float value = levelValue_.LowPass(2 * height - 1, glide);
    values.left[i] = Lerp(values.left[i], value, manual(i));
    values.right[i] = Lerp(values.right[i], value, manual(i));
  }
}

void PhaserSweep::Render(const PhaserSettings& settings, float jitter, StereoSpan input, StereoSpan hz) {
  const int frames = input.frames;
  const ChunkRamp threeD = gliding_.Next(Gliding::ThreeD, Clamp01(settings.threeD), frames);
  const ChunkRamp stereo = Glide(stereoCycles_, StereoOf(settings), frames);
  const ChunkRamp leadCycles(stereo.From() + 0.5f * threeD.From(), stereo.To() + 0.5f * threeD.To(), frames);
  RenderLfo(settings.shape, NextStep(settings, jitter, frames), leadCycles, hz);
  BlendWithLevel(gliding_.Next(Gliding::Manual, Clamp01(settings.manual), frames), input, hz);

  const ChunkRamp depth = gliding_.Next(Gliding::Depth, Clamp01(settings.depth), frames);
  const float centerTarget = Clamp(settings.centerHz, kLowestCenterHz, kHighestCenterHz);
  const ChunkRamp centerHz = gliding_.Next(Gliding::CenterHz, centerTarget, frames);
  const float ratio = gliding_.Next(Gliding::Ratio, PhaserSweepRatio(settings.sacred), frames).To();
  for (int channel = 0; channel < 2; ++channel) {
    const float reach = channel == 0 ? 1 : 1 + kThreeDReach * threeD.To();
    const float lift = Sqrt(reach), octaves = 0.5f * std::log2(ratio * reach);
    float* values = hz.Channel(channel);
    for (int i = 0; i < frames; ++i) values[i] = lift * centerHz(i) * FastExp2(values[i] * depth(i) * octaves);
  }
}

}  // namespace kvnode
