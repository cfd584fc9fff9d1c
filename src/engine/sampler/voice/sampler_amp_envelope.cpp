/*
 * Times a sample voice's loudness from note start to release with one of three engines: a one-pole
 * envelope, an ADSR or a drawn shape. Start picks the engine, and later calls branch on that
 * choice until the next Start. Times are gathered in milliseconds, varied by velocity, chance and
 * articulation, then turned into what the engine takes. Key tracking lives in one shared factor,
 * which can change while the note sounds and is then applied again. Callers ask ReleaseMs for a
 * length first, then hand it to Release or FadeOut.
 */
#include "engine/sampler/voice/sampler_amp_envelope.h"

#include <algorithm>

namespace kvnode {
namespace {

// The attack floor holds for the synthesizer's settings only; a zone's own attack is bounded by
// the anti-pop time instead.
constexpr float kShortestAttackMs = 0.5f, kShortestDecayMs = 8, kShortestReleaseMs = 12;
// Taken when a zone defines an envelope but gives no positive attack.
constexpr float kDefaultAttackMs = 14;
constexpr int kModWheelController = 1;

// A controller number out of range counts as 0, so it adds nothing to the attack. The wheel comes
// from the performance parameters, the others from the controller table: 127 gives 1.
float ControllerValue(const SamplerContext& context, int controller) {
  if (controller == kModWheelController) return context.params.performance.modWheel;
  return SamplerContext::IsController(controller) ? context.controllers[controller] / 127.f : 0;
}

}  // namespace

// The one-pole envelope needs no rate here, as Start hands it sample counts and per-sample
// coefficients.
void SamplerAmpEnvelope::Prepare(double sampleRate) {
  adsr_.Prepare(sampleRate);
  drawn_.Prepare(sampleRate);
}

// For the same reason the one-pole envelope must be rescaled by the ratio, while the other two
// take the new rate itself.
void SamplerAmpEnvelope::ChangeRate(double sampleRate, float ratio) {
  own_.Rescale(ratio);
  adsr_.Prepare(sampleRate);
  drawn_.ChangeRate(sampleRate);
}

// Every voice starts its envelope from silence, also in a slot taken from a voice that still sounds: that voice fades
// out in its own tail, so there is no level to carry on, and the envelope's legato setting has no say here.
void SamplerAmpEnvelope::Start(const Zone& zone, const SamplerNote& note, float pitch) {
  const SamplerEnvelopeSettings& source = context_.settings.env;
  // Without a shape to follow, the choice falls through to the ADSR or the zone's envelope.
  const MultiPointEnvData* drawing = source.following ? context_.params.data.envShape[source.sourceIndex] : nullptr;
  kind_ = drawing ? Kind::Drawn : source.fromSource ? Kind::Adsr : Kind::Own;
  pitch_ = pitch;
  speed_ = 1;
  // The order matters: KeyTimeScale reads the kind and the pitch, BaseTimes reads the scale, and
  // VaryTimes changes what BaseTimes returns.
  timeScale_ = KeyTimeScale();
  times_ = BaseTimes(zone);
  VaryTimes(zone, note);

  switch (kind_) {
    case Kind::Own:
      return own_.Start({.delaySamples = context_.Samples(times_.delayMs),
                         .holdSamples = context_.Samples(times_.holdMs),
                         .attack = context_.DecayCoefficient(times_.attackMs),
                         .decay = context_.DecayCoefficient(times_.decayMs),
                         .sustain = times_.sustain});
    case Kind::Adsr:
      adsrShape_ = {.delaySeconds = times_.delayMs * 0.001f,
                    .holdSeconds = times_.holdMs * 0.001f,
                    .sustain = times_.sustain,
                    .attackCurve = source.attackCurve,
                    .decayCurve = source.decayCurve,
                    .releaseCurve = source.releaseCurve,
                    .loop = source.loop,
                    .loopAmount = source.loopAmount};
      adsr_.Reset();
      // Fills in the attack and decay that the shape above leaves out, so it must come before
      // NoteOn.
      ApplyTimeScale();
      adsr_.RefreshCurves();
      return adsr_.NoteOn(pitch);
    case Kind::Drawn:
      drawing_ = DrawingOf(source.sourceIndex);
      drawn_.Reset();
      drawn_.SetPoints(*drawing_.shape, drawing_.secondsPerUnit);
      ApplyTimeScale();
      return drawn_.Trigger(true);
  }
}

SamplerAmpEnvelope::Times SamplerAmpEnvelope::BaseTimes(const Zone& zone) const {
  const SamplerEnvelopeSettings& source = context_.settings.env;
  const float antiPopMs = context_.orchestra.antiPopMs;
  // Delay and hold are scaled here, once, so they keep the key scale of the note's start. Attack
  // and decay stay unscaled until ApplyTimeScale.
  Times times{.delayMs = kind_ == Kind::Own ? Max(zone.envDelayMs, 0) : source.delayMs * timeScale_,
              .attackMs = std::max({source.attackMs, kShortestAttackMs, antiPopMs}),
              .holdMs = kind_ == Kind::Own ? Max(zone.holdMs, 0) : source.holdMs * timeScale_,
              .decayMs = Max(source.decayMs, kShortestDecayMs),
              .sustain = Clamp01(source.sustain)};
  if (!UsesZoneEnvelope(zone)) return times;

  const float controllerMs = zone.attackByControllerMs * ControllerValue(context_, zone.attackController);
  // A controller may shorten a given attack, but only lengthen the default one. With an anti-pop
  // time of 2 ms and -20 ms from the controller, a 10 ms attack becomes 2 ms, and a missing one
  // stays at 14 ms.
  times.attackMs = zone.attackMs > 0 ? Max(zone.attackMs + controllerMs, antiPopMs)
                                     : Max(kDefaultAttackMs, antiPopMs) + Max(controllerMs, 0);
  times.decayMs = Max(zone.decayMs, kShortestDecayMs);
  // A negative sustain stands for one that is not set, and gives full level.
  times.sustain = zone.sustain >= 0 ? Min(zone.sustain, 1) : 1;
  return times;
}

void SamplerAmpEnvelope::VaryTimes(const Zone& zone, const SamplerNote& note) {
  // Draws a random number only for a positive range, so a zone without variation leaves the
  // generator where it was.
  const auto upTo = [&](float ms) { return ms > 0 ? ms * context_.random.NextUnit() : 0; };
  float& attack = times_.attackMs;
  float& decay = times_.decayMs;
  attack =
      Max(attack + note.velocity * zone.velocityToAttackMs, context_.orchestra.antiPopMs) + upTo(zone.attackRandomMs);
  decay = Max(decay + note.velocity * zone.velocityToDecayMs, kShortestDecayMs) + upTo(zone.decayRandomMs);
  times_.delayMs += upTo(zone.delayRandomMs);
  if (zone.velocityShapesEnvelope) {
    // Velocity 0.5 changes neither time; velocity 1 halves the attack and makes the decay half as
    // long again.
    attack *= 1.5f - note.velocity;
    decay *= 0.5f + note.velocity;
  }
  const ArticulationTraits& traits = TraitsOf(note.articulation);
  // The setting blends from no effect to the full trait: a trait of 0.6 at amount 0.5 multiplies
  // by 0.8.
  attack *= Lerp(1.f, traits.attack, context_.orchestra.articulationEnvelope);
  decay *= Lerp(1.f, traits.decay, context_.orchestra.articulationEnvelope);
}

float SamplerAmpEnvelope::KeyTimeScale() const {
  if (kind_ == Kind::Own) return 1;
  // Inverted so that the result multiplies durations: a KeytrackTimeScale of 2 halves them. The
  // octave switch is in cents, so 1200 moves the pitch by 12 notes.
  return 1 / KeytrackTimeScale(context_.settings.env.keyTrack, pitch_ + context_.settings.octaveCents / 100);
}

void SamplerAmpEnvelope::FollowKeyTimeScale() {
  const float scale = KeyTimeScale();
  if (scale == timeScale_) return;
  timeScale_ = scale;
  ApplyTimeScale();
}

// A shape redrawn while the note sounds reaches it as it reaches the synthesizer's own voices: the envelope keeps its
// place within its segment and goes on along the new nodes.
void SamplerAmpEnvelope::FollowDrawing() {
  const Drawing now = DrawingOf(drawing_.envelope);
  // A shape that has gone away leaves the old one playing. The comparison covers the time unit
  // too, so a new sync length also gets through.
  if (!now.shape || now == drawing_) return;
  drawing_ = now;
  drawn_.SetPoints(*now.shape, now.secondsPerUnit);
}

SamplerAmpEnvelope::Drawing SamplerAmpEnvelope::DrawingOf(int envelope) const {
  const TestParams& params = context_.params;
  return {.envelope = envelope,
          .shape = params.data.envShape[envelope],
          .version = params.data.envShapeVersion[envelope],
          .secondsPerUnit = params.clock.SyncDivisionSeconds(params.env[envelope].sync)};
}

void SamplerAmpEnvelope::ApplyTimeScale() {
  // The drawn shape takes a rate, not a duration, hence the division: a scale of 0.5 at speed 1
  // passes 2.
  if (kind_ == Kind::Drawn) return drawn_.SetTimeScale(speed_ / timeScale_);
  adsrShape_.attackSeconds = times_.attackMs * 0.001f * timeScale_;
  adsrShape_.decaySeconds = times_.decayMs * 0.001f * timeScale_;
  adsr_.SetShape(adsrShape_);
}

// Later rules override or adjust earlier ones, so their order counts: a choke time set in the zone
// beats the fast choke. A zone with random release gives a new length at each call.
float SamplerAmpEnvelope::ReleaseMs(const Zone& zone, const SamplerNote& note, bool offTime) {
  const float shortest = Max(context_.orchestra.antiPopMs, kShortestReleaseMs);
  float ms = Max(UsesZoneEnvelope(zone) ? zone.releaseMs : context_.settings.env.releaseMs * timeScale_, shortest);
  if (offTime && zone.offFast) ms = kShortestReleaseMs;
  if (offTime && zone.offTimeMs > 0) ms = Max(zone.offTimeMs, kShortestReleaseMs);
  if (zone.releaseRandomMs > 0) ms += zone.releaseRandomMs * context_.random.NextUnit();
  if (const float amount = context_.orchestra.articulationEnvelope; amount > 0.001f)
    ms = Max(ms * Lerp(1.f, TraitsOf(note.articulation).release, amount), shortest);
  if (zone.velocityToReleaseMs != 0) ms = Max(ms + note.velocity * zone.velocityToReleaseMs, shortest);
  return ms;
}

// A release that a quick lift speeds up takes its time divided by the speed. For the zone's one-pole envelope that is
// within 0.01 dB of multiplying its coefficient by the speed, as no release is shorter than 12 ms.
void SamplerAmpEnvelope::Release(float ms, float speed) {
  // Only a drawn shape ignores the length and plays its own release. Its speed is kept in a member
  // so that a later change of key scale does not lose it.
  if (kind_ != Kind::Drawn) return FadeOut(ms / speed);
  speed_ = speed;
  ApplyTimeScale();
  drawn_.Release();
}

// The length is set before the release begins. It already includes any key scaling, so
// ApplyTimeScale leaves the ADSR's release time alone.
void SamplerAmpEnvelope::FadeOut(float ms) {
  switch (kind_) {
    case Kind::Own: own_.SetRelease(context_.DecayCoefficient(ms)); return own_.Release();
    case Kind::Adsr:
      adsrShape_.releaseSeconds = ms * 0.001f;
      adsr_.SetShape(adsrShape_);
      return adsr_.NoteOff();
    case Kind::Drawn: return drawn_.Release(ms * 0.001f);
  }
}

void SamplerAmpEnvelope::RenderMoving(std::span<float> levels, OnePoleEcho& echo) {
  switch (kind_) {
    case Kind::Own:
      echo.Render(own_, levels);
      // A sound that has decayed to nothing does not wait for its note-off.
      if (own_.Stage() == EnvStage::Sustain && own_.Level() < OnePoleEnvelope::kSilentLevel) own_.Reset();
      return;
    case Kind::Adsr:
      for (float& level : levels) level = adsr_.Tick();
      return;
    case Kind::Drawn:
      for (float& level : levels) level = drawn_.Tick();
      return;
  }
}

}  // namespace kvnode
