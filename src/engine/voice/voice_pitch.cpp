#include "engine/voice/voice_pitch.h"

#include <cmath>

#include "dsp/scalar.h"
#include "engine/core/test_params.h"
#include "engine/voice/mod_combiners.h"

namespace kvnode {
namespace {

constexpr float kCentsPerOctave = 1200, kCentsPerSemitone = 100, kSemitonesPerOctave = 12;
constexpr float kMiddleCNote = 60;

// Full modulation, and the ranges of the knobs.
constexpr float kPitchModCents = 4800, kSubPitchModOctaves = 2;
constexpr float kSemitoneRange = 48, kPitch12Range = 12;
constexpr float kLongestGlideMs = 4000, kGlideKnobExponent = 3;

// 122 semitones either way, the octave shift included; the wheel, which bends the whole lane after it, is not counted
// in. One limit on the whole sum: a second one of 120 semitones on the sum without the octave would only tell apart
// pitches more than ten octaves from the note, far outside hearing.
constexpr float kPitchLimitCents = 12200, kSmallestChangeCents = 0.01f;

/// The "Glide To" choices.
enum GlideTarget { kBoth, kMainOnly, kSubOnly };

}  // namespace

void VoicePitch::ContinueTo(const TestParams& params, const NotePitch& next) {
  const float standing =
      std::log2(note_.frequencyHz / next.frequencyHz) + note_.OctaveChangeCents(params) / kCentsPerOctave;
  for (Glide& glide : glides_) glide.StartFrom(standing + glide.Octaves());
  note_ = next;
}

void VoicePitch::StartAt(const NotePitch& next, float fromHz) {
  for (Glide& glide : glides_) glide.StartFrom(std::log2(fromHz / next.frequencyHz));
  note_ = next;
}

float VoicePitch::TuneCents(const TestParams& params) const {
  return note_.fixedPitch ? 0 : note_.OctaveChangeCents(params) + params.voice.masterTune;
}

float VoicePitch::SoundingHz(const TestParams& params) const {
  return note_.frequencyHz * std::exp2(TuneCents(params) / kCentsPerOctave);
}

void VoicePitch::Update(const GroupContext& context, int lane, float seconds, float noteBendCents, LaneNote& out,
                        unsigned skipped) {
  const TestParams& params = context.params;
  // A glide that has arrived stands still: only the check is paid for it.
  for (int osc = 0; osc < kVoiceOscillators; ++osc)
    if (glides_[osc].Octaves() != 0) AdvanceGlide(context, lane, osc, seconds);

  out.frequencyHz = note_.frequencyHz;
  out.fixedTone = note_.fixedTone;
  out.tuningCents = note_.tuningCents;
  out.middleCTuningCents = note_.middleCTuningCents;
  out.octaveCents = note_.fixedPitch ? 0 : params.voice.octaveCents;
  out.masterTuneCents = note_.fixedPitch ? 0 : params.voice.masterTune;
  out.glideCents = params.osc[0].glideTo == kSubOnly ? 0 : glides_[0].Octaves() * kCentsPerOctave;

  // Taken again only when the ratio differs: equal values give the same logarithm, +0 and -0 included.
  const float rootRatio = note_.frequencyHz / RootFrequency(params);
  if (rootRatio != rootRatio_) rootRatioOctaves_ = std::log2(rootRatio_ = rootRatio);
  const float targetAboveRoot = rootRatioOctaves_ + note_.OctaveChangeCents(params) / kCentsPerOctave;
  out.envelopePitch = kMiddleCNote + kSemitonesPerOctave * targetAboveRoot;
  out.octavesAboveRoot = targetAboveRoot + (note_.fixedPitch ? 0 : glides_[0].Octaves());

  constexpr unsigned kAllOscillators = (1u << kVoiceOscillators) - 1;
  if ((skipped & kAllOscillators) == kAllOscillators) return;
  const float commonCents = TuneCents(params) + context.mod.At(slot::kPitch, lane) * kPitchModCents + noteBendCents;
  for (int osc = 0; osc < kVoiceOscillators; ++osc)
    if (!(skipped >> osc & 1)) UpdateOscillator(context, lane, osc, commonCents, out);
}

void VoicePitch::AdvanceGlide(const GroupContext& context, int lane, int osc, float seconds) {
  const TestParams& params = context.params;
  const float ownMs = ModAddCurved(params.osc[osc].glideRawMs, context.mod.At(slot::kOscGlide + osc, lane), 0,
                                   kLongestGlideMs, kGlideKnobExponent);
  glides_[osc].Advance(seconds, ownMs >= Glide::kShortestMs ? ownMs : params.voice.glideMs, params.voice.glideCurve);
}

void VoicePitch::UpdateOscillator(const GroupContext& context, int lane, int osc, float commonCents,
                                  LaneNote& out) const {
  const OscSettings& settings = context.params.osc[osc];
  const auto mod = [&](int firstSlot) { return context.mod.At(firstSlot + osc, lane); };
  const float keyTrack = Clamp01(settings.keyTrack);
  const float glideOctaves = glides_[osc].Octaves() * keyTrack;

  // The sub oscillator follows the main one, so its ratio makes up for a glide that only one of them is to take.
  float subOctaves = kSubPitchModOctaves * Clamp(mod(slot::kSubPitch), -1, 1);
  if (settings.glideTo == kMainOnly) subOctaves -= glideOctaves;
  if (settings.glideTo == kSubOnly) subOctaves += glideOctaves;
  out.osc[osc].subRatio = subOctaves == 0 ? 1 : std::exp2(subOctaves);

  const float semitones =
      ModAddClamped(static_cast<float>(settings.semi), mod(slot::kOscSemitone), -kSemitoneRange, kSemitoneRange) +
      ModAddClamped(static_cast<float>(settings.pitch12), mod(slot::kOscPitch12), -kPitch12Range, kPitch12Range);
  // Key tracking is measured from the note itself, and scales the glide on its own. Measured from where the glide of
  // oscillator 1 stands, as `octavesAboveRoot` is for the filters, it would move an untracked oscillator against that
  // glide rather than hold it at middle C.
  const float targetAboveRoot = (out.envelopePitch - kMiddleCNote) / kSemitonesPerOctave;
  const float octaves = targetAboveRoot * (keyTrack - 1) + (settings.glideTo == kSubOnly ? 0 : glideOctaves);
  // The notes of a chord, the arpeggiator's included, are played as notes of their own, so no interval of a chord is
  // added here.
  const float sum = commonCents + settings.fine + semitones * kCentsPerSemitone + octaves * kCentsPerOctave;

  const float cents = Clamp(FiniteOrZero(sum), -kPitchLimitCents, kPitchLimitCents);
  if (Abs(cents - out.osc[osc].pitchCents) > kSmallestChangeCents) out.osc[osc].pitchCents = cents;
}

}  // namespace kvnode
