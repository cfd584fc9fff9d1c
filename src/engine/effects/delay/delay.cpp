/*
 * Runs a stereo delay whose echoes are read from two tapes, shaped and written back with the input
 * sample by sample. Process splits the audio for the mode fade and sends each stretch through
 * ProcessStretch: NextControls glides the settings into ramps, ShapeInput prepares the input,
 * RunLoop reads and feeds the tapes, and diffusion, gain, ducking and mix follow outside the loop.
 * The glides, heads and modulators carry their state from stretch to stretch. Prepare comes before
 * all else, as the times and coefficients depend on the sample rate.
 */
#include "engine/effects/delay/delay.h"

#include "engine/effects/decay_time.h"
#include "engine/effects/delay/delay_laws.h"

namespace kvnode {
namespace {

constexpr FadeShape kModeFade = {.outSeconds = 0.003f, .inSeconds = 0.003f, .raisedCosine = true};
constexpr double kTimeGlideSeconds = 0.03, kHoldSeconds = 0.01, kInputFadeSeconds = 0.005;
constexpr float kMostFeedback = 0.98f, kHeldFeedback = 0.999f;
constexpr float kMostHaasMs = 50;
constexpr float kLeastAmount = 0.001f;
constexpr float kLongestLatticeMultiple = 8;

/// Worn tape loses 2 dB a pass above its bass; the output makes that up once.
constexpr double kTapeToneHz = 120;
// A loss of 2 dB is a factor of 0.794328: 1 - 0.794328 is the loss, and 1 / 0.794328 - 1 the
// make-up.
constexpr float kTapeLoss = 0.205672f, kTapeMakeUp = 0.258925f;

constexpr double kDuckAttackSeconds = 0.005, kDuckReleaseSeconds = 0.2;
// Ducking sets in at a level of 0.063 and is full 1 / 8 higher, at 0.188, where the echoes are
// left with a gain of 0.15.
constexpr float kDuckThreshold = 0.063f, kDuckSlope = 8, kDeepestDuck = 0.85f;

float FeedbackOf(const DelaySettings& settings) { return Clamp(settings.feedback, -kMostFeedback, kMostFeedback); }

/// The ramp of a value that is made of several that glide.
template <class Formula, class... Ramps>
ChunkRamp Combined(int frames, Formula formula, const Ramps&... ramps) {
  return {formula(ramps.From()...), formula(ramps.To()...), frames};
}

// Ping-pong raises the gain to 0.999 only for the side that is given its ramp, the right one. At a
// feedback of 0.5 the left side then takes 0.5 and the right 0.999, so an echo loses about half
// over a trip through both. Hold leads either side to 0.999, with the feedback's sign.
float LoopGain(float feedback, float pingPong, float hold) {
  return Lerp(Lerp(feedback, kHeldFeedback, pingPong), feedback < 0 ? -kHeldFeedback : kHeldFeedback, hold);
}

float EchoGain(float feedback, float drive, float flutter) {
  return (1 + 0.5f * Abs(feedback) * drive) * (1 + kTapeMakeUp * flutter);
}

}  // namespace

void Delay::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  timeCoefficient_ = OnePoleCoefficient(kTimeGlideSeconds, sampleRate);
  tapeToneCoefficient_ = OnePoleCoefficientForHz(kTapeToneHz, sampleRate);
  duckAttack_ = OnePoleCoefficient(kDuckAttackSeconds, sampleRate);
  duckRelease_ = OnePoleCoefficient(kDuckReleaseSeconds, sampleRate);
  inputFadeStep_ = static_cast<float>(1 / (kInputFadeSeconds * sampleRate));
  mix_.Prepare(sampleRate);
  knobs_.Prepare(sampleRate);
  hold_.Prepare(kHoldSeconds, sampleRate);
  mode_.Prepare(kModeFade, sampleRate);
  tone_.Prepare(sampleRate);
  wobble_.Prepare(sampleRate);
  for (Side& side : sides_) side.tape.Prepare(sampleRate);
  feedback_.Prepare(sampleRate);
  diffuser_.Prepare(sampleRate);
}

float Delay::TailSeconds(const FxParams& params, const FxContext& context) const {
  const DelaySettings& settings = params.delay;
  if (settings.hold) return kEndlessTailSeconds;
  const Times times = WantedTimes(settings, settings.syncChoice, context.tempoBpm);
  // The slower side plus the head offset makes the longest pass. With a pass of 0.5 s and a final
  // feedback of 0.5, LoopDecaySeconds gives about 10.5 s, and 20.9 s in ping-pong.
  const auto pass = static_cast<float>((std::ranges::max(times.sides) + std::abs(times.haas)) / sampleRate_);
  const float feedback = FeedbackOf(settings) * SacredFeedbackFactor(settings.sacred, FeedbackOf(settings), 1);

  // With ping-pong the feedback acts only on every other echo.
  float seconds = LoopDecaySeconds(settings.pingPong ? 2 * pass : pass, feedback);
  if (settings.fibLattice > kLeastAmount) seconds += (kLongestLatticeMultiple - 1) * pass;
  if (settings.diffusion > kLeastAmount) seconds += DelayDiffuser::kTailSeconds;
  return seconds;
}

Delay::Times Delay::WantedTimes(const DelaySettings& settings, int syncChoice, float tempoBpm) const {
  const auto limited = [this](double frames) { return std::clamp(frames, 1.0, sides_[0].tape.LongestDelay()); };
  const auto toFrames = [this](float ms) { return FiniteOrZero(ms) * sampleRate_ / 1000; };
  const double left =
      limited(syncChoice > 0 ? SyncedPeriodSeconds(syncChoice, tempoBpm) * sampleRate_ : toFrames(settings.timeMs));
  const double right = limited(settings.rightChoice == kDelayRightFree ? toFrames(settings.timeRightMs)
                                                                       : left * DelayRightFactor(settings.rightChoice));
  // The feedback stage adds its own latency to each pass, so the heads stand that much nearer. The
  // offset is halved because RunLoop moves the left head one way and the right the other: 20 ms at
  // 48 kHz is 480 frames each, 960 apart.
  return {.sides = {limited(left - DelayFeedback::kLatency), limited(right - DelayFeedback::kLatency)},
          .haas = toFrames(Clamp(settings.haasMs, -kMostHaasMs, kMostHaasMs)) / 2};
}

void Delay::JumpToTimes(const Times& times) {
  times_ = times;
  for (Side& side : sides_) side.tape.LiftHead();
}

void Delay::Start(const FxParams& params, const FxContext& context, FxStart start) {
  const DelaySettings& settings = params.delay;
  mix_.Start(settings.mix, start);
  inputFade_ = start == FxStart::Instant ? 1 : 0;
  knobs_.Reset();
  // Hold starts at 0 even when it is set, and NextControls glides it up from there.
  hold_.JumpTo(0);
  mode_.JumpTo({settings.syncChoice, settings.reverse});
  JumpToTimes(WantedTimes(settings, settings.syncChoice, context.tempoBpm));
  tone_.Reset();
  for (Side& side : sides_) {
    side.tape.Reset();
    side.inputTone = {};
    side.tapeTone.Reset();
  }
  feedback_.Reset();
  diffuser_.Reset();
  duckEnvelope_ = 0;
}

void Delay::RestartModulation() {
  wobble_.Restart();
  // Forgetting the offset makes the next call that has a song set the modulators to its position.
  songOffset_ = FxContext::kNoSong;
}

void Delay::Advance(const FxParams&, const FxContext& context, int count) {
  FollowSong(context);
  wobble_.Advance(count / sampleRate_);
}

// A jump leaves the echoes in the tape: a host that loops jumps back at every pass, and the echoes that cross the
// loop's end ring on. Only the modulators move, and the heads' slew limit turns their step into a glide.
void Delay::FollowSong(const FxContext& context) {
  // The offset added to the running sample position gives the place in the song, so it stays the
  // same while both advance together, and another value means a jump.
  if (context.songOffset == songOffset_) return;
  songOffset_ = context.songOffset;
  if (songOffset_ != FxContext::kNoSong) ResyncPhases(context.samplePosition + songOffset_);
}

void Delay::ResyncPhases(std::int64_t songSample) { wobble_.MoveTo(static_cast<double>(songSample) / sampleRate_); }

void Delay::Process(const FxParams& params, const FxContext& context, StereoSpan audio) {
  FollowSong(context);
  const DelaySettings& settings = params.delay;
  mode_.FollowThrough({settings.syncChoice, settings.reverse}, audio, [&](StereoSpan stretch, int, bool switched) {
    if (switched) JumpToTimes(WantedTimes(settings, settings.syncChoice, context.tempoBpm));
    ProcessStretch(settings, context, stretch);
  });
}

Delay::Controls Delay::NextControls(const DelaySettings& settings, const FxContext& context, int frames) {
  // Each call moves its knob on by the whole stretch, so a knob may be asked for only once here; a
  // ramp needed twice is kept in a variable.
  const auto amount = [&](Knob knob, float target) { return knobs_.Next(knob, Clamp01(target), frames); };
  const ChunkRamp hold = Glide(hold_, settings.hold, frames);
  // Drive sits in the loop and would colour a held sound further at every pass.
  const ChunkRamp drive = amount(Knob::Drive, settings.hold ? 0 : settings.drive);
  const ChunkRamp pingPong = amount(Knob::PingPong, settings.pingPong);
  const ChunkRamp flutter = amount(Knob::Flutter, settings.flutter);
  const ChunkRamp cross = Combined(
      frames, [](float knob, float swap) { return Lerp(knob, 1, swap); }, amount(Knob::Cross, settings.crossFeedback),
      pingPong);

  // The product glides, not the mode's factor: that of the steps is huge near 0 and would overshoot far beyond 1.
  const float wanted = FeedbackOf(settings);
  const float factor = SacredFeedbackFactor(settings.sacred, wanted, wobble_.TeslaTriangle());
  const ChunkRamp feedback = knobs_.Next(Knob::Feedback, wanted, frames);
  const ChunkRamp loopGain = knobs_.Next(Knob::LoopGain, wanted * factor, frames);

  // The times follow the sync choice that the mode fade has reached, not the one wanted, so the
  // old echoes keep their time until the switch.
  return {.feedback = {.tone = tone_.Next(settings, frames),
                       .hold = hold,
                       .cross = cross,
                       .drive = drive,
                       .leftGain = Combined(frames, LoopGain, loopGain, ChunkRamp(0, 0, frames), hold),
                       .rightGain = Combined(frames, LoopGain, loopGain, pingPong, hold)},
          .times = WantedTimes(settings, mode_.Current().syncChoice, context.tempoBpm),
          .pingPong = pingPong,
          .flutter = flutter,
          .phi = amount(Knob::Phi, settings.phiMod),
          .lattice = amount(Knob::Lattice, settings.fibLattice),
          .diffusion = amount(Knob::Diffusion, settings.diffusion),
          .duck = amount(Knob::Duck, settings.duck),
          .echoGain = Combined(frames, EchoGain, feedback, drive, flutter)};
}

void Delay::ProcessStretch(const DelaySettings& settings, const FxContext& context, StereoSpan audio) {
  const Controls controls = NextControls(settings, context, audio.frames);
  StereoChunk inputChunk, echoChunk, latticeChunk;
  // The loop works on a copy, since ducking and the final mix need the untouched dry signal.
  const StereoSpan input = inputChunk.CopyOf(audio);
  const StereoSpan echoes = echoChunk.Span(audio.frames), lattice = latticeChunk.Span(audio.frames);

  ShapeInput(controls, input);
  RunLoop(controls, input, echoes, lattice);
  wobble_.Advance(audio.frames / sampleRate_);
  diffuser_.Process(controls.diffusion, echoes);
  ApplyGain(echoes, controls.echoGain);
  // The lattice joins after the diffuser and the echo gain, so neither acts on it, but before the
  // ducking, which does.
  echoes.Add(lattice);
  Duck(controls.duck, audio, echoes);
  MixAtEqualPower(mix_.Next(settings.mix, audio.frames), echoes, audio);
}

// Ping-pong starts on the right, with both sides' power.
void Delay::ShapeInput(const Controls& controls, StereoSpan input) {
  for (int i = 0; i < input.frames; ++i) {
    inputFade_ = Min(inputFade_ + inputFadeStep_, 1);
    const float pingPong = controls.pingPong(i);
    // At full ping-pong, 0.5 on both sides becomes 0 on the left and 0.5 * 1.414 = 0.707 on the
    // right. Hold shuts the input, so nothing new is added to the loop that it keeps.
    const float gain =
        Lerp(1.0f, std::numbers::sqrt2_v<float>, pingPong) * inputFade_ * (1 - controls.feedback.hold(i));
    const float left = sides_[0].inputTone.Process(controls.feedback.tone, i, input.left[i]);
    const float right = sides_[1].inputTone.Process(controls.feedback.tone, i, input.right[i]);
    input.left[i] = left * (1 - pingPong) * gain;
    input.right[i] = Lerp(right, 0.5f * (left + right), pingPong) * gain;
  }
}

void Delay::GlideTimes(const Times& wanted) {
  const auto glide = [this](double& time, double target) {
    // A large change runs at the fastest slew at first and eases in once the one-pole step is
    // smaller than that.
    time += std::clamp((target - time) * timeCoefficient_, -DelayTape::kFastestSlew, DelayTape::kFastestSlew);
  };
  glide(times_.sides[0], wanted.sides[0]);
  glide(times_.sides[1], wanted.sides[1]);
  glide(times_.haas, wanted.haas);
}

void Delay::RunLoop(const Controls& controls, StereoSpan input, StereoSpan echoes, StereoSpan lattice) {
  const bool wobbles = !controls.flutter.IsAlways(0) || !controls.phi.IsAlways(0);
  const bool hasLattice = controls.lattice.To() > kLeastAmount;
  feedback_.BeginChunk(controls.feedback);
  for (int i = 0; i < input.frames; ++i) {
    GlideTimes(controls.times);
    // Taken once a sample, before the sides are read, so that both share one step of the fade. The
    // dip also scales what goes back to the tape.
    const float dip = mode_.Fade().IsAtRest() ? 1 : mode_.Fade().Next();
    const auto readSide = [&](int index, double haas) {
      Side& side = sides_[index];
      double time = times_.sides[index];
      if (wobbles) time = std::max(time + wobble_.Offset(time, controls.flutter(i), controls.phi(i), i), 1.0);
      side.tape.MoveHead(time + haas);
      const DelayTape::Echo echo = mode_.Current().reverse ? side.tape.ReadReversed(time) : side.tape.ReadForward();
      const float bass = side.tapeTone.LowPass(echo.sample * dip, tapeToneCoefficient_);
      // At full flutter the part above the bass is scaled by 0.794, while the bass passes whole.
      const float worn = echoes.Channel(index)[i] = Lerp(echo.sample * dip, bass, kTapeLoss * controls.flutter(i));
      lattice.Channel(index)[i] = hasLattice ? side.tape.ReadLattice(time) * controls.lattice(i) * dip : 0;
      // The loop scale acts on the way back only, not on the echo that is heard.
      return worn * echo.loopScale;
    };
    // Both sides are read before either is written, as cross-feedback needs the pair.
    const Float8 read(readSide(0, -times_.haas), readSide(1, times_.haas), 0, 0, 0, 0, 0, 0);
    const Float8 fedBack = feedback_.Process(controls.feedback, i, read);
    sides_[0].tape.Write(input.left[i] + fedBack[0]);
    sides_[1].tape.Write(input.right[i] + fedBack[1]);
  }
}

void Delay::Duck(const ChunkRamp& amount, StereoSpan dry, StereoSpan echoes) {
  if (amount.IsAlways(0)) return;
  ApplyGain(echoes, [&](int i) {
    // The louder side sets one gain for both, so ducking leaves the balance of the echoes as it
    // is.
    const float level = Max(Abs(dry.left[i]), Abs(dry.right[i]));
    duckEnvelope_ += (level - duckEnvelope_) * (level > duckEnvelope_ ? duckAttack_ : duckRelease_);
    return 1 - Clamp01(kDuckSlope * (duckEnvelope_ - kDuckThreshold)) * amount(i) * kDeepestDuck;
  });
}

}  // namespace kvnode
