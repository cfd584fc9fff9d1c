/*
 * Works out, chunk by chunk, where the voices of the chorus read and how loud the wet signal may
 * be. Update settles which topology is in force, lets wow, jitter and flutter act on the LFO rate
 * and the depth, limits how fast the delays move, and renders a sweep for each voice. Run and
 * CatchUp move the same LFOs without rendering. A change of voices, ensemble or spacing passes
 * through a fade, whereas the other settings glide or slew.
 */
#include "engine/effects/modulation/chorus_modulator.h"

#include "engine/effects/modulation/sweep_limits.h"
#include "engine/modulation/lfo_waves.h"

namespace kvnode {
namespace {

// A fixed seed makes the jitter repeat itself after each RestartModulation.
constexpr std::uint32_t kJitterSeed = 0xC0FFEE13;
constexpr FadeShape kTopologyFade = {.outSeconds = 0.005f, .inSeconds = 0.01f};
constexpr float kMostDelayMs = 40, kMostDepthMs = 15, kMostOffsetMs = 20, kLeastDelay = 2;
constexpr int kExtraHoldSamples = 128;

constexpr float kWowHz = 0.5f, kWowShareOfRate = 0.2f;
constexpr float kFlutterHz = 6, kFlutterShareOfDepth = 0.3f, kFlutterStartPhase = 0.33f;
constexpr float kLeastWander = 0.001f, kSlowestSlewHz = 0.01f;

/// A voice swings between one and three times the depth behind the base delay.
constexpr float kReachOverDepth = 3;

struct EnsembleRow {
  float rateHz, depthMs;
  int voices;
  float spread, stereoMs;
};

/// By ChorusEnsemble, after Manual.
constexpr EnsembleRow kChorusEnsembleTable[] = {
    {0.51f, 1.6f, 2, 0.7f, 1.5f}, {1.05f, 2.4f, 2, 0.8f, 2}, {0.42f, 1, 3, 0.85f, 0.8f}, {0.78f, 3.5f, 4, 0.9f, 3}};

/// By SweepShape.
constexpr LfoShape kShapes[] = {LfoShape::Sine, LfoShape::Triangle, LfoShape::Square, LfoShape::SampleAndHold};

// Voice n runs n times this far ahead, wrapped to one cycle. Four linear voices lie at 0, 0.25,
// 0.5 and 0.75; three with Fib lie at 0, 0.618 and 0.236.
float CyclesBetweenVoices(ChorusSacred spacing, int voices) {
  switch (spacing) {
    case ChorusSacred::Linear: return 1 / static_cast<float>(voices);
    case ChorusSacred::Fib: return 0.618034f;
    case ChorusSacred::Phi: return 0.381966f;
    case ChorusSacred::Pi: return 1 / kPi;
  }
  return 0;
}

/// An LFO that has no effect stands still.
float NextWander(Lfo& lfo, float amount, int frames) {
  // CatchUp tests against the same threshold, so both agree on when an LFO stands still.
  return amount > kLeastWander ? Clamp01(amount) * lfo.AdvanceBlock(frames) : 0;
}

}  // namespace

// Settings that have been through here come out the same a second time, so callers may resolve
// them again.
ChorusSettings WithEnsemble(ChorusSettings settings) {
  const EnsembleRow knobs = {Max(settings.rateHz, 0), Clamp(settings.depthMs, 0, kMostDepthMs),
                             std::clamp(settings.voices, 1, kMostChorusVoices), Clamp01(settings.spread),
                             Clamp(settings.stereoMs, -kMostOffsetMs, kMostOffsetMs)};
  const EnsembleRow& row = settings.ensemble == ChorusEnsemble::Manual
                               ? knobs
                               : kChorusEnsembleTable[static_cast<int>(settings.ensemble) - 1];
  // A mode overrules these five knobs, but the delay stays the user's in every mode.
  settings.rateHz = row.rateHz;
  settings.depthMs = row.depthMs;
  settings.voices = row.voices;
  settings.spread = row.spread;
  settings.stereoMs = row.stereoMs;
  settings.delayMs = Clamp(settings.delayMs, 0, kMostDelayMs);
  return settings;
}

// Expects settings from WithEnsemble and follows ChorusCore::ReadVoices, where the base is at
// least the offset. A delay of 10 ms, an offset of 1.5 ms and a depth of 1.6 ms without flutter
// give 10 + 1.5 + 4.8 = 16.3 ms.
float LongestChorusDelaySeconds(const ChorusSettings& settings) {
  const float offsetMs = Abs(settings.stereoMs);
  const float depthMs = settings.depthMs * (1 + kFlutterShareOfDepth * Clamp01(settings.flutter));
  return 0.001f * (Max(settings.delayMs, offsetMs) + offsetMs + kReachOverDepth * depthMs);
}

ChorusModulator::Topology ChorusModulator::Topology::Of(const ChorusSettings& settings) {
  // The voices are those in force, so turning the voices knob under a fixed ensemble starts no
  // fade.
  return {WithEnsemble(settings).voices, settings.ensemble, settings.sacred};
}

void ChorusModulator::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  topology_.Prepare(kTopologyFade, sampleRate);
  gliding_.Prepare(sampleRate);
  jitter_.Prepare(sampleRate);
  for (Lfo* lfo : {&lfo_, &wow_, &flutter_}) lfo->Prepare(sampleRate);
  wow_.SetRate(kWowHz);
  flutter_.SetRate(kFlutterHz);
}

void ChorusModulator::RestartModulation() {
  for (Lfo* lfo : {&lfo_, &wow_, &flutter_}) lfo->Reset();
  flutter_.SetPhase(kFlutterStartPhase);
  jitter_.Restart(kJitterSeed);
}

void ChorusModulator::Start(const ChorusSettings& settings, FxStart start) {
  topology_.JumpTo(Topology::Of(settings));
  gliding_.Reset();
  isFresh_ = true;
  loopFades_ = false;
  // An instant start skips the wait below and is heard without a hold.
  if (start == FxStart::Instant) return;

  const ChorusSettings inForce = WithEnsemble(settings);
  // With a delay of 10 ms, an offset of 1.5 ms and a depth of 1.6 ms the first term is 24.7 ms and
  // the longest delay 16.3 ms. At 48 kHz the hold is then 1185 + 128 samples.
  const float fillMs =
      Max(Abs(inForce.stereoMs) + 2 * (inForce.depthMs + inForce.delayMs), 1000 * LongestChorusDelaySeconds(inForce));
  topology_.Fade().DropToBottom();
  topology_.Fade().Hold(static_cast<int>(Samples(fillMs)) + kExtraHoldSamples);
}

float ChorusModulator::Wander(const ChorusSettings& settings, float jitter, int frames) {
  // Full wow moves the rate by up to a fifth either way, and full flutter the depth by up to 30%,
  // for an LFO within -1..1.
  const float wow = 1 + kWowShareOfRate * NextWander(wow_, settings.wow, frames);
  lfo_.SetRate(settings.rateHz * jitter_.NextFactor(jitter, frames) * wow);
  return 1 + kFlutterShareOfDepth * NextWander(flutter_, settings.flutter, frames);
}

void ChorusModulator::Run(const ChorusSettings& settings, float jitter, int frames) {
  // Called for what it does to the rate and the clocks; the depth factor is not needed. The rate
  // has to be set before the main LFO advances, as in Update.
  Wander(WithEnsemble(settings), jitter, frames);
  lfo_.AdvanceBlock(frames);
}

// As in Run, the wow and the flutter move only while they are turned up. The rate is taken without its jitter or its
// wow, as Effect::CatchUp says.
void ChorusModulator::CatchUp(const ChorusSettings& settings, double seconds) {
  lfo_.SetRate(WithEnsemble(settings).rateHz);
  // Skip takes cycles: the wow at 0.5 Hz moves by 1.5 cycles in 3 seconds.
  const auto move = [&](Lfo& lfo) { lfo.Skip(lfo.CyclesPerSample() * sampleRate_ * seconds); };
  move(lfo_);
  if (settings.wow > kLeastWander) move(wow_);
  if (settings.flutter > kLeastWander) move(flutter_);
}

// `mostStep` is per sample, so the whole chunk may move by that times its frames. A fresh value
// gives a flat ramp at its target.
ChunkRamp ChorusModulator::Slew(float& value, float target, float mostStep, int frames) const {
  const float from = isFresh_ ? target : value;
  value = MoveTowards(from, target, mostStep * static_cast<float>(frames));
  return {from, value, frames};
}

/// The limit on the slope leaves the sine and the triangle as they are, but for a change of shape.
void ChorusModulator::RenderSweep(const ChorusSettings& settings, ChorusMotion& motion, int frames) {
  const LfoShape shape = kShapes[static_cast<int>(settings.shape)];
  lfo_.SetShape(shape);
  const Float8 phases = static_cast<float>(lfo_.Phase()) +
                        Fraction(Float8::LaneIndex() * CyclesBetweenVoices(settings.sacred, settings.voices));
  const auto increment = static_cast<float>(lfo_.CyclesPerSample());
  // A wave that is not fixed has one value for the chunk, shared by all voices, so their phase
  // spacing does not show.
  const float held = lfo_.Shape(0);
  const auto valuesAt = [&](int index) {
    if (!IsFixedLfoWave(shape)) return Float8(held);
    return FixedLfoWave(shape, Fraction(phases + increment * static_cast<float>(index)));
  };

  // The slope limit follows the rate. Its floor lets the sweep still reach a new shape when the
  // LFO is stopped.
  const float step = SweepSlewStep(std::max(lfo_.CyclesPerSample(), kSlowestSlewHz / sampleRate_));
  Float8 sweep = isFresh_ ? valuesAt(0) : sweep_;
  for (int i = 0; i < frames; ++i) motion.sweep[i] = sweep = MoveTowards(sweep, valuesAt(i), step);
  sweep_ = sweep;
  // Advances last, because the phases above are those at the start of the chunk.
  lfo_.AdvanceBlock(frames);
}

ChorusMotion ChorusModulator::Update(const ChorusSettings& wanted, float jitter, int frames) {
  // A lone voice that stays alone keeps its delay through the fade, and with it its echoes. A fade to or from several
  // voices dips the loop too, until it is over: their taps jump at the bottom.
  const Topology wantedTopology = Topology::Of(wanted);
  if (wantedTopology.voices > 1 || topology_.Current().voices > 1) {
    loopFades_ = true;
  } else if (topology_.Fade().IsAtRest()) {
    loopFades_ = false;
  }
  const bool switched = topology_.Follow(wantedTopology);
  // Until the switch the old voices, ensemble and spacing stay in force, while the other settings
  // already follow `wanted`.
  ChorusSettings settings = wanted;
  settings.voices = topology_.Current().voices;
  settings.ensemble = topology_.Current().ensemble;
  settings.sacred = topology_.Current().spacing;
  settings = WithEnsemble(settings);
  // A mode's depth, spread and offset are constants, so their glides are reset in each chunk.
  // Depth and offset still pass through Slew below, which limits how fast the taps move.
  if (settings.ensemble != ChorusEnsemble::Manual)
    for (Gliding fixed : {Gliding::Depth, Gliding::Spread, Gliding::Offset}) gliding_.Reset(fixed);

  const float flutter = Wander(settings, jitter, frames);
  const float depth = gliding_.Next(Gliding::Depth, Samples(settings.depthMs), frames).To();
  const float offset = gliding_.Next(Gliding::Offset, Samples(settings.stereoMs), frames).To();
  const ChunkRamp throughZero = gliding_.Next(Gliding::ThroughZero, Clamp01(settings.throughZero), frames);
  // Through zero takes the base delay away: 480 samples become 240 at one half and 0 at full,
  // where ReadVoices puts in its own minimum.
  const float base = (1 - throughZero.To()) * Max(Samples(settings.delayMs), kLeastDelay);
  // Has to be read before Advance below, as it is the gain at which this chunk's ramp begins.
  const float fadeBefore = topology_.Fade().Gain();

  // A switch raises isFresh_ only after these slews, so the sweep jumps to its new places while
  // base, offset and depth go on at their limited speed. Depth gets a third of the step because a
  // voice reaches up to three times the depth.
  ChorusMotion motion = {.voices = settings.voices,
                         .spread = gliding_.Next(Gliding::Spread, settings.spread, frames).To(),
                         .base = Slew(base_, base, kMostDelayStep, frames),
                         .offset = Slew(offset_, offset, kMostDelayStep, frames),
                         .depth = Slew(depth_, depth, kMostDelayStep / kReachOverDepth, frames),
                         .flutter = Slew(flutterFactor_, flutter, 1, frames),
                         .throughZero = throughZero,
                         .settledDepth = depth * flutter,
                         .fade = {fadeBefore, topology_.Fade().Advance(frames), frames},
                         .fadesLoop = loopFades_};
  // The voices of a new topology take their places while nothing is heard.
  isFresh_ = isFresh_ || switched;
  RenderSweep(settings, motion, frames);
  isFresh_ = false;
  return motion;
}

}  // namespace kvnode
