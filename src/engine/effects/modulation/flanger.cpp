#include "engine/effects/modulation/flanger.h"

#include "engine/effects/decay_time.h"
#include "engine/effects/modulation/sweep_limits.h"

namespace kvnode {
namespace {

constexpr std::uint32_t kJitterSeed = 0xBEEFCAFE;
constexpr double kBlendSeconds = 0.01, kStereoGlideSeconds = 1 / (kTwoPi * 10);

constexpr float kLeastCenterMs = 0.5f, kMostCenterMs = 80;
/// By SweepSacred, after Classic: the delay with the knob at pi.
constexpr float kSacredCentersMs[] = {5, 6.2832f, 0.618f, 9};
constexpr float kLeastSacredScale = 0.16f, kMostSacredScale = 25.5f;
/// A full sweep reaches from this delay to about twice the centre.
constexpr double kNearestSweepSeconds = 0.0005;
/// The deepest sweep of the longest centre (9 ms times 80/pi) reaches almost twice it, so no read is ever held short.
constexpr double kLongestDelaySeconds = 0.46;
constexpr float kLeastDelay = 2;
/// Through zero, the centre lies at least this far back at full depth.
constexpr double kThroughZeroRoomSeconds = 0.0025;

constexpr float kLeastBarber = 0.001f, kFullBarberShiftHz = 0.5f;
/// The barber pole is heard only with feedback: this much at the least, from the slowest shift to the fastest.
constexpr float kSlowBarberFeedback = 0.2f, kFastBarberFeedback = 0.5f;

float RateOf(const FlangerSettings& settings) { return Max(settings.rateHz, 0); }
float BarberOf(const FlangerSettings& settings) {
  return Abs(settings.barber) > kLeastBarber ? Clamp(settings.barber, -1, 1) : 0;
}
float KnobMsOf(const FlangerSettings& settings) { return Clamp(settings.centerMs, kLeastCenterMs, kMostCenterMs); }
float FeedbackOf(const FlangerSettings& settings) {
  return Clamp(settings.feedback, -kMostDelayFeedback, kMostDelayFeedback);
}

/// What has to be added to the feedback for the barber pole.
float ExtraFeedback(const FlangerSettings& settings, float feedback) {
  const float barber = Abs(BarberOf(settings));
  const float extra = barber > 0 ? Max(Lerp(kSlowBarberFeedback, kFastBarberFeedback, barber) - Abs(feedback), 0) : 0;
  return feedback < 0 ? -extra : extra;
}

/// The sample about to be written has a delay of 0.
float Tap(const DelayLine& line, float delay) { return line.ReadCubic(Max(delay, kLeastDelay) - 1); }

}  // namespace

float FlangerCenterMs(SweepSacred sacred, float knobMs) {
  if (sacred == SweepSacred::Classic) return knobMs;
  return kSacredCentersMs[static_cast<int>(sacred) - 1] * Clamp(knobMs / kPi, kLeastSacredScale, kMostSacredScale);
}

void Flanger::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  mix_.Prepare(sampleRate);
  gliding_.Prepare(sampleRate);
  blends_.Prepare(sampleRate, kBlendSeconds);
  stereoCycles_.Prepare(kStereoGlideSeconds, sampleRate);
  jitter_.Prepare(sampleRate);
  silence_.Prepare(kLongestDelaySeconds, sampleRate);
  for (Channel& channel : channels_) {
    channel.line.Prepare(static_cast<int>(kLongestDelaySeconds * sampleRate));
    channel.splitter.Prepare(sampleRate);
  }
}

float Flanger::TailSeconds(const FxParams& params, const FxContext&) const {
  const FlangerSettings& settings = params.flanger;
  const float centerMs = FlangerCenterMs(settings.sacred, KnobMsOf(settings)), feedback = FeedbackOf(settings);
  const auto centre = static_cast<float>(std::max(0.001 * centerMs, kThroughZeroRoomSeconds));
  return LoopDecaySeconds(centre * (1 + Clamp01(settings.depth)), feedback + ExtraFeedback(settings, feedback));
}

void Flanger::RestartModulation() {
  sweepPhase_ = barberPhase_ = {};
  jitter_.Restart(kJitterSeed);
}

void Flanger::MoveClocks(const FlangerSettings& settings, float rateFactor, double seconds) {
  sweepPhase_.Advance(RateOf(settings) * rateFactor * seconds);
  barberPhase_.Advance(BarberOf(settings) * kFullBarberShiftHz * seconds);
}

void Flanger::Advance(const FxParams& params, const FxContext&, int count) {
  MoveClocks(params.flanger, jitter_.NextFactor(params.vintageJitter, count), count / sampleRate_);
}

void Flanger::CatchUp(const FxParams& params, const FxContext&, double seconds) {
  MoveClocks(params.flanger, 1, seconds);
}

void Flanger::ClearMemory() {
  for (Channel& channel : channels_) {
    channel.line.Reset();
    channel.splitter.Reset();
  }
}

void Flanger::Start(const FxParams& params, const FxContext&, FxStart start) {
  mix_.Start(params.flanger.mix, start);
  gliding_.Reset();
  blends_.Reset();
  // In the middle of a sound the line's input fades in too, or its first sample would come out as a click.
  if (start == FxStart::FadeIn) blends_.JumpTo(Blend::Input, 0);
  stereoCycles_.Reset();
  centre_ = 0;
  silence_.Reset();
  ClearMemory();
}

ChunkRamp Flanger::NextCentre(const FlangerSettings& settings, float depth, int frames) {
  const float knobMs = gliding_.Next(Gliding::CenterMs, KnobMsOf(settings), frames).To();
  auto target = static_cast<float>(0.001 * FlangerCenterMs(settings.sacred, knobMs) * sampleRate_);
  if (settings.throughZero) {
    const auto room = static_cast<float>(kThroughZeroRoomSeconds * sampleRate_);
    target = Max(target, Max(depth, Clamp01(settings.depth)) * room + 2 * kLeastDelay);
  }
  const float from = centre_ > 0 ? centre_ : target;
  centre_ = MoveTowards(from, target, kMostDelayStep * static_cast<float>(frames));
  return {from, centre_, frames};
}

Flanger::Plan Flanger::NextPlan(const FlangerSettings& settings, float rateFactor, int frames) {
  const ChunkRamp depth = gliding_.Next(Gliding::Depth, Clamp01(settings.depth), frames);
  const ChunkRamp feedback = gliding_.Next(Gliding::Feedback, FeedbackOf(settings), frames);
  const ChunkRamp extra = blends_.Next(Blend::Feedback, ExtraFeedback(settings, feedback.To()), frames);
  const auto blend = [&](Blend name, bool on) { return blends_.Next(name, on ? 1 : 0, frames); };
  return {.centre = NextCentre(settings, depth.To(), frames),
          .depth = depth,
          .feedback = {feedback.From() + extra.From(), feedback.To() + extra.To(), frames},
          .triangle = blend(Blend::Triangle, settings.shape != SweepShape::Sine),
          .throughZero = blend(Blend::ThroughZero, settings.throughZero),
          .barber = blend(Blend::Barber, BarberOf(settings) != 0),
          .input = blend(Blend::Input, true),
          .sweepStep = static_cast<float>(RateOf(settings) * rateFactor / sampleRate_),
          .barberStep = static_cast<float>(BarberOf(settings) * kFullBarberShiftHz / sampleRate_)};
}

void Flanger::ProcessChannel(const Plan& plan, const ChunkRamp& leadCycles, Channel& channel, float* samples,
                             int frames) {
  const auto nearest = static_cast<float>(kNearestSweepSeconds * sampleRate_);
  const bool shifts = !plan.barber.IsAlways(0), passesZero = !plan.throughZero.IsAlways(0);
  if (!shifts) channel.splitter.Reset();

  for (int i = 0; i < frames; ++i) {
    const float phase = sweepPhase_.Value() + (plan.sweepStep * static_cast<float>(i) + leadCycles(i));
    const float sweep = Lerp(FastSin(kTwoPi * phase), TriangleCycles(phase), plan.triangle(i));
    const float centre = plan.centre(i);
    // The swing is at most the centre less half a millisecond, so the swept tap never comes nearer the write than that,
    // through zero too, and needs no limit of its own.
    float wet = Tap(channel.line, centre + sweep * Max(centre - nearest, 0) * plan.depth(i));
    if (shifts) {
      const PhaseSplitter::Outputs split = channel.splitter.Process(wet);
      const float turn = barberPhase_.Value() + plan.barberStep * static_cast<float>(i);
      wet = Lerp(wet, split.inPhase * SinCycles(turn + 0.25f) - split.quadrature * SinCycles(turn), plan.barber(i));
    }
    const float recorded = SoftKneeClip(plan.input(i) * samples[i] + plan.feedback(i) * wet);
    samples[i] = passesZero ? Lerp(wet, Tap(channel.line, centre), 0.5f * plan.throughZero(i)) : wet;
    channel.line.Write(recorded);
  }
}

void Flanger::Process(const FxParams& params, const FxContext&, StereoSpan audio) {
  const FlangerSettings& settings = params.flanger;
  const int frames = audio.frames;
  const float rateFactor = jitter_.NextFactor(params.vintageJitter, frames);
  const Plan plan = NextPlan(settings, rateFactor, frames);
  const ChunkRamp stereoCycles = Glide(stereoCycles_, Clamp(settings.stereoCycles, 0, 0.5f), frames);

  StereoChunk dryChunk;
  const StereoSpan dry = dryChunk.CopyOf(audio);
  ProcessChannel(plan, {0, 0, frames}, channels_[0], audio.left, frames);
  ProcessChannel(plan, stereoCycles, channels_[1], audio.right, frames);
  MoveClocks(settings, rateFactor, frames / sampleRate_);
  if (silence_.HasDiedAway(dry.Peak(), audio.Peak(), frames)) ClearMemory();

  // The deepest comb comes of equal parts, so that is what the full mix is.
  const ChunkRamp mix = mix_.Next(settings.mix, frames);
  BlendWithDry(audio, dry, [&](int i) { return 0.5f * mix(i); });
}

}  // namespace kvnode
