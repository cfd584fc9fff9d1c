/*
 * Works out where one sample voice stands for a chunk: its gain on each side, read increment,
 * pitch and cutoff offset. Start() makes the choices that hold for the note, and Advance() has
 * Work() add what moves, from controllers and envelopes to vibrato and glide. While nothing in the
 * voice moves and its inputs match bit for bit, Advance() hands back the last targets. Whatever
 * else changes the voice's state must therefore clear resting_, as Release() and Rescale() do.
 */
#include "engine/sampler/voice/sampler_modulation.h"

#include <algorithm>
#include <cstring>

#include "dsp/smoothed.h"

namespace kvnode {
namespace {

constexpr int kMiddleKey = 60;
constexpr float kKeysToFullSpread = 30;
constexpr float kMaxKeyTrackDb = 96;
constexpr float kVelocityFilterOctaves = 4;
constexpr float kModWheelCutoffCents = 2400, kSlideCutoffCents = 2400;
constexpr float kCutoffSmoothingSeconds = 0.0037f;
constexpr float kVibratoHz = 5, kVibratoCents = 15, kVibratoDb = 0.5f, kShortestVibratoFadeSeconds = 0.05f;
/// A vibrato no deeper than this is not played.
constexpr float kLeastVibrato = 0.005f;
/// Far beyond what can be heard; it keeps an absurd zone from running away.
constexpr float kFastestIncrement = 4096;

// Reset() comes first, so that no level is left from an earlier note. At a depth of 0 the envelope
// stays unstarted, since its level would be multiplied by 0 anyway.
void StartEnvelope(OnePoleEnvelope& envelope, const ZoneEnvelope& settings, const SamplerContext& context) {
  envelope.Reset();
  if (settings.depthCents != 0) envelope.Start(OnePoleEnvelope::ShapeOf(settings, context));
}

}  // namespace

void SamplerModulation::Start(const Zone& zone, const VoiceStart& start) {
  // Set before the parts below, which read it.
  note_ = start.note;
  expression_ = {};
  StartLevel(zone, start);
  StartPitch(zone, start);
  StartCutoff(zone);
  StartEnvelope(filterEnvelope_, zone.filterEnvelope, context_);
  StartEnvelope(pitchEnvelope_, zone.pitchEnvelope, context_);
  lfos_.Start(zone, context_);
  vibratoPhase_ = 0;
  glideLeft_ = note_.legato.fromKey >= 0 ? note_.legato.samples : 0;
  // The first chunk then takes its cutoff without smoothing instead of gliding from that of an
  // earlier note.
  started_ = false;
  resting_ = false;
}

void SamplerModulation::StartLevel(const Zone& zone, const VoiceStart& start) {
  SamplerRandom& random = context_.random;
  float db = 0;
  // The zone's own random amount is taken off the level, while humanising is added from a bipolar
  // draw. The decibels are summed first and turned into a gain once.
  if (zone.ampRandomDb > 0) db -= zone.ampRandomDb * random.NextUnit();
  const float humanizeDb = context_.orchestra.gainHumanizeDb * TraitsOf(note_.articulation).humanize;
  if (humanizeDb > 0) db += humanizeDb * random.NextBipolar();
  // Back to MIDI steps for the crossfade: a velocity of 0.5 gives 63.5, which rounds to 64.
  const auto midiVelocity = static_cast<int>(std::lround(note_.velocity * 127));
  noteGain_ = start.gain * DbToGain(db) * ZoneCrossfadeGain(zone.velocityCrossfade, midiVelocity) *
              ZoneCrossfadeGain(zone.keyCrossfade, note_.key);

  const float randomPan = zone.panRandomPercent > 0 ? zone.panRandomPercent / 100 * random.NextBipolar() : 0;
  notePan_ = Clamp(start.pan + randomPan, -1, 1);
}

void SamplerModulation::StartPitch(const Zone& zone, const VoiceStart& start) {
  rootKey_ = context_.RootOf(zone);
  // A lone zone without key extension plays at its root pitch, whichever key is struck.
  const bool fixedPitch = context_.Zones().zones.size() == 1 && !context_.settings.keyExtend;
  const int key = fixedPitch ? rootKey_ : note_.key;
  const float tracking = zone.pitchKeyTrackCents / 100;
  const float keysAboveRoot = static_cast<float>(key - rootKey_) * tracking;

  // Key 72 over root 60 with 50 cents of tracking counts as 6 keys up, or 600 cents. The tunings
  // of the two keys are blended by the same share, here half of each.
  const float tuning = Lerp(context_.KeyTuning(rootKey_), context_.KeyTuning(key), tracking);
  noteCents_ = 100 * keysAboveRoot + tuning + zone.tuneCents + start.detuneCents + note_.cents;
  if (zone.pitchRandomCents > 0) noteCents_ += zone.pitchRandomCents * context_.random.NextBipolar();
  const float humanizeCents = context_.orchestra.pitchHumanizeCents * TraitsOf(note_.articulation).pitchHumanize;
  if (humanizeCents > 0) noteCents_ += humanizeCents * context_.random.NextBipolar();
  // A 44100 Hz sample at a 48000 Hz host rate gives 0.91875 frames a sample. Without a rate of its
  // own, the sample is read as if it had the host's.
  rateRatio_ = zone.sampleRate > 0 ? static_cast<float>(zone.sampleRate / context_.sampleRate) : 1;

  const float pitch = static_cast<float>(rootKey_) + keysAboveRoot;
  // Clamped before rounding, so that the key looked up stays on the keyboard. Taking off the
  // middle key's tuning cancels an offset that all keys share.
  const auto nearestKey = static_cast<int>(Clamp(pitch, 0, kSamplerKeys - 1) + 0.5f);
  trackedPitch_ = pitch + (context_.KeyTuning(nearestKey) - context_.KeyTuning(kMiddleKey)) / 100;
}

void SamplerModulation::StartCutoff(const Zone& zone) {
  float cents = zone.filterKeyTrackCents * static_cast<float>(note_.key - zone.filterKeyCentre) +
                zone.filterVelocityCents * note_.velocity;
  if (zone.filterRandomCents > 0) cents += zone.filterRandomCents * context_.random.NextBipolar();
  // The sampler's velocity amount is centred: at an amount of 1, velocity 1 opens the filter by 4
  // * 0.5 = 2 octaves and 0.25 closes it by 1. The zone's amounts are in cents, 1200 to the
  // octave.
  noteCutoffOctaves_ =
      context_.settings.filterVelocity * kVelocityFilterOctaves * (note_.velocity - 0.5f) + cents / 1200;
}

void SamplerModulation::Release() {
  filterEnvelope_.Release();
  pitchEnvelope_.Release();
  resting_ = false;
}

// Doubling the host rate gives a ratio of 0.5, and so half the increment for the same pitch. The
// kept targets still hold the old increment, hence the cleared resting_.
void SamplerModulation::Rescale(float ratio) {
  resting_ = false;
  rateRatio_ *= ratio;
  filterEnvelope_.Rescale(ratio);
  pitchEnvelope_.Rescale(ratio);
}

VoiceTargets SamplerModulation::Advance(const Zone& zone, const SamplerChunk& chunk, std::int64_t age, float driftCents,
                                        int frames) {
  const Inputs inputs = InputsOf(chunk, driftCents);
  // The age and the frame count are not among the inputs: they matter only to the vibrato, glide,
  // envelopes, LFOs and smoothing, none of which moves in a resting voice.
  if (resting_ && std::memcmp(&inputs, &inputs_, sizeof inputs) == 0) return targets_;
  // The envelopes' levels are read before they move on, and so they must already stand.
  const bool envelopesHold = pitchEnvelope_.Holds() && filterEnvelope_.Holds();
  // Read before Work() counts the glide down: the chunk in which it runs out still carries an
  // offset, so its targets must not be kept.
  const bool gliding = glideLeft_ > 0;
  targets_ = Work(zone, chunk, age, driftCents, frames);
  inputs_ = inputs;
  // The vibrato's depth is tested without its delay, so that a voice still waiting for its vibrato
  // does not rest through the start of it.
  resting_ = envelopesHold && !gliding && !lfos_.Runs() && VibratoDepth(chunk) <= kLeastVibrato && cutoffSettled_;
  return targets_;
}

SamplerModulation::Inputs SamplerModulation::InputsOf(const SamplerChunk& chunk, float driftCents) const {
  const TestParams& params = context_.params;
  const bool channelBends = IsMidiChannel(note_.channel);
  return {.mappedRevision = params.mappedRevision,
          .offsetsRevision = params.offsetsRevision,
          .controllersRevision = context_.controllersRevision,
          .chunkGain = chunk.Gain(),
          .modWheel = chunk.ModWheel(),
          .bendPosition = chunk.BendPosition(),
          .bendCents = chunk.BendCents(),
          .aftertouch = params.performance.aftertouch,
          .noteBendRange = channelBends ? params.performance.mpeBendRange[note_.channel - 1] : 0,
          .expression = expression_,
          .driftCents = driftCents};
}

VoiceTargets SamplerModulation::Work(const Zone& zone, const SamplerChunk& chunk, std::int64_t age, float driftCents,
                                     int frames) {
  // A zone without controller modulations or crossfades has nothing to sum there.
  const bool controlled = !zone.controllerModulations.empty() || !zone.controllerCrossfades.empty();
  ZoneOffsets sum = controlled ? ZoneControllerOffsets(zone, context_) : ZoneOffsets{};
  sum += PerformanceOffsets(zone, chunk);
  sum += AdvanceEnvelopes(zone, frames);
  sum += lfos_.Advance(zone, context_, frames);
  sum += AdvanceVibrato(chunk, age, frames);

  VoiceTargets targets;
  SetGains(zone, chunk, sum, targets);
  const float cents = LayerCents() + sum.pitchCents + driftCents + AdvanceGlide(frames);
  targets.increment = ChunkIncrement(cents);
  targets.pitch = static_cast<float>(rootKey_) + FiniteOrZero(noteCents_ + cents) / 100;
  // FiniteOrZero() guards the smoother, where a value that is not a number would stay. The note's
  // own offset and its pressure are added after the smoothing and so act at once.
  targets.cutoffOctaves = SmoothCutoff(FiniteOrZero(sum.cutoffCents) / 1200, frames) + noteCutoffOctaves_ +
                          NotePressure() * context_.orchestra.pressureToCutoffOct;
  started_ = true;
  return targets;
}

ZoneOffsets SamplerModulation::PerformanceOffsets(const Zone& zone, const SamplerChunk& chunk) const {
  const OrchestraSettings& orchestra = context_.orchestra;
  const PerformanceState& performance = context_.params.performance;
  const float keyDb = static_cast<float>(note_.key - zone.ampKeyCentre) * zone.ampKeyTrackDb;
  // Key tracking is held to 96 dB either way. For the pan, a key 15 above the middle one gives 15
  // / 30 = 0.5 of the spread, and one 30 or more above gives all of it.
  ZoneOffsets offsets{
      .gain = 1 + NotePressure(),
      .volumeDb = Clamp(keyDb, -kMaxKeyTrackDb, kMaxKeyTrackDb) + zone.modWheelVolumeDb * chunk.ModWheel(),
      .pitchCents = chunk.BendCents(),
      .cutoffCents = performance.aftertouch * orchestra.aftertouchToFilter * 1200 +
                     chunk.ModWheel() * orchestra.modWheelToCutoff * kModWheelCutoffCents,
      .pan = orchestra.noteSpread * Clamp(static_cast<float>(note_.key - kMiddleKey) / kKeysToFullSpread, -1, 1)};

  if (zone.ownBendRange) {
    const float bend = chunk.BendPosition();
    // This replaces the chunk's bend rather than adding to it. The bend keeps its sign, so a
    // positive bendDownCents lowers the pitch.
    offsets.pitchCents = bend * static_cast<float>(bend > 0 ? zone.bendUpCents : zone.bendDownCents);
  }
  if (IsMidiChannel(note_.channel)) {
    const int range = performance.mpeBendRange[note_.channel - 1];
    // Half a bend at a range of 48 semitones is 0.5 * 100 * 48 = 2400 cents, on top of the bend
    // above.
    offsets.pitchCents += expression_.bend * 100 * static_cast<float>(range);
  }
  // A slide of 0.5 is neutral; 1 adds 1200 cents and 0 takes off as many.
  if (IsPerNote()) offsets.cutoffCents += (expression_.slide - 0.5f) * kSlideCutoffCents;
  return offsets;
}

ZoneOffsets SamplerModulation::AdvanceEnvelopes(const Zone& zone, int frames) {
  const ZoneOffsets offsets{.pitchCents = zone.pitchEnvelope.depthCents * pitchEnvelope_.Level(),
                            .cutoffCents = zone.filterEnvelope.depthCents * filterEnvelope_.Level()};
  pitchEnvelope_.Advance(frames);
  filterEnvelope_.Advance(frames);
  return offsets;
}

float SamplerModulation::VibratoDepth(const SamplerChunk& chunk) const {
  const OrchestraSettings& orchestra = context_.orchestra;
  return Clamp01(chunk.ModWheel() * orchestra.vibratoFromModWheel + orchestra.autoVibrato +
                 NotePressure() * orchestra.pressureToVibrato);
}

ZoneOffsets SamplerModulation::AdvanceVibrato(const SamplerChunk& chunk, std::int64_t age, int frames) {
  const OrchestraSettings& orchestra = context_.orchestra;
  const float depth = VibratoDepth(chunk);
  const float seconds = static_cast<float>(age) / context_.sampleRate - orchestra.vibratoDelayMs * 0.001f;
  if (depth <= kLeastVibrato || seconds <= 0) return {};

  // A depth of 0.5 halfway through the fade gives 0.25, which is 15 * 0.25 = 3.75 cents at the
  // peak. The shortest fade also keeps a fade time of 0 from dividing by zero.
  const float amount = depth * Min(seconds / Max(orchestra.vibratoFadeMs * 0.001f, kShortestVibratoFadeSeconds), 1);
  // Only the fraction of a cycle is kept, so that the phase does not lose precision over a long
  // note.
  vibratoPhase_ = Fraction(vibratoPhase_ + kVibratoHz * static_cast<float>(frames) / context_.sampleRate);
  return {.volumeDb = std::cos(kTwoPi * vibratoPhase_) * kVibratoDb * amount,
          .pitchCents = std::sin(kTwoPi * vibratoPhase_) * kVibratoCents * amount};
}

float SamplerModulation::AdvanceGlide(int frames) {
  if (glideLeft_ <= 0) return 0;
  // From key 60 to 64 the glide starts at -400 cents and stands at -300 once a quarter of its
  // samples have gone. A legato length of 0 never reaches this division, as glideLeft_ is then 0
  // too.
  const float share = static_cast<float>(glideLeft_) / static_cast<float>(note_.legato.samples);
  glideLeft_ -= frames;
  return static_cast<float>(note_.legato.fromKey - note_.key) * 100 * share;
}

float SamplerModulation::SmoothCutoff(float octaves, int frames) {
  if (!started_ || octaves == cutoffOctaves_) {
    cutoffSettled_ = true;
    return cutoffOctaves_ = octaves;
  }
  cutoffOctaves_ = Approach(cutoffOctaves_, octaves, context_.ChunkCoefficient(kCutoffSmoothingSeconds, frames));
  // Arrived to the bit, the next chunk takes the target as it stands.
  cutoffSettled_ = std::bit_cast<std::uint32_t>(cutoffOctaves_) == std::bit_cast<std::uint32_t>(octaves);
  return cutoffOctaves_;
}

void SamplerModulation::SetGains(const Zone& zone, const SamplerChunk& chunk, const ZoneOffsets& sum,
                                 VoiceTargets& targets) {
  // While another zone is soloed, the gains keep their default of 0. The pitch and the envelopes
  // still move on, so the voice is in its place when the solo ends.
  if (context_.Zones().anySolo && !zone.solo) return;
  const float gain = chunk.Gain() * noteGain_ * zone.gain * ZoneVelocityGain(zone, note_.velocity, context_) *
                     ZoneMixerGain(zone, context_.orchestra) * sum.gain *
                     volumeGain_.Of(sum.volumeDb, [](float db) { return DbToGain(db); });
  // Maps -1 to 1 onto 0 to pi / 2: the centre gives both sides about 0.71, which keeps the power
  // even, and full left gives 1 and 0.
  const float angle = (Clamp(context_.settings.pan + zone.pan + notePan_ + sum.pan, -1, 1) + 1) * kPi / 4;
  const auto [left, right] = panGains_.Of(angle, [](float at) {
    return std::array<float, 2>{std::cos(at), std::sin(at)};
  });
  targets.leftGain = FiniteOrZero(gain) * left;
  targets.rightGain = FiniteOrZero(gain) * right;
}

float SamplerModulation::LayerCents() const {
  const SamplerSettings& settings = context_.settings;
  return static_cast<float>(settings.pitchSemitones) * 100 + settings.fineCents + settings.globalTuneCents;
}

float SamplerModulation::IncrementFor(float cents) const {
  return LimitedIncrement(rateRatio_ * std::exp2((noteCents_ + cents) / 1200));
}

float SamplerModulation::ChunkIncrement(float cents) {
  const float ratio = pitchRatio_.Of((noteCents_ + cents) / 1200, [](float octaves) { return std::exp2(octaves); });
  return LimitedIncrement(rateRatio_ * ratio);
}

float SamplerModulation::LimitedIncrement(float increment) {
  // A value that is not a number fails the comparison and becomes 1, as do 0 and negative ones;
  // infinity is held to the fastest increment.
  return increment > 0 ? Min(increment, kFastestIncrement) : 1;
}

}  // namespace kvnode
