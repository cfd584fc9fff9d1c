/*
 * Collects the current value of the modulation sources into one array indexed by source id. Build
 * first works out the glide coefficient for the chunk, then each Add method copies its group from
 * TestParams or the LFOs. Sources that tend to jump go through Glide, whose state in `smoothed_`
 * carries over from frame to frame, so Build has to run once per chunk with that chunk's true
 * length. Macros and morphs also take in the modulation offsets found in `params`.
 */
#include "engine/core/global/source_frame.h"

#include <utility>

#include "dsp/smoothed.h"
#include "engine/core/global/global_lfos.h"
#include "engine/core/test_params.h"

namespace kvnode {
namespace {

using enum ModSourceId;

constexpr float kGlideSeconds = 0.015f;
constexpr float kGlideSnap = 1e-6f;

constexpr std::array kXyPadSources = {XyPad1X, XyPad2X};
constexpr std::array kXMorphSources = {XMorphA, XMorph2A};
constexpr std::array kXMorphDests = {ModDestId::XMorph, ModDestId::XMorph2};

float WithPolarity(float value, bool bipolar) { return bipolar ? 2 * value - 1 : value; }

}  // namespace

void SourceFrame::Build(const TestParams& params, const GlobalLfos& lfos, int offset, float seconds) {
  // The first frame after construction or Reset uses 1 and lands on the targets. Later frames
  // cover 1 - exp(-seconds / 0.015) of the distance, about 63 % in 15 ms; an infinite `seconds`
  // gives 1 again.
  glide_ = std::exchange(started_, true) ? 1 - std::exp(-seconds / kGlideSeconds) : 1;
  AddModulators(params, lfos);
  AddNoteSources(params);
  AddControllers(params);
  AddMacrosAndPads(params);
  AddAudioInput(params);
  // `offset` counts from the start of the block, so the phase is computed afresh for each chunk
  // and no rounding error builds up.
  const float beats = params.clock.beatPhaseIncrement * static_cast<float>(offset);
  Set(BeatPhase, Fraction(params.performance.beatPhaseAtBlockStart + beats));
}

// The smoothed value feeds back into itself, so a single NaN target would stick for good;
// FiniteOrZero keeps it out.
float SourceFrame::Glide(ModSourceId source, float target) {
  float& smoothed = smoothed_[Index(source)];
  smoothed = Approach(smoothed, FiniteOrZero(target), glide_, kGlideSnap);
  Set(source, smoothed);
  return smoothed;
}

void SourceFrame::AddModulators(const TestParams& params, const GlobalLfos& lfos) {
  // Depth is stored as its complement, so that the zero-filled array means full scale for sources
  // that never pass through here.
  const auto add = [this](ModSourceId source, float value, float depth, bool bipolar) {
    Set(source, value);
    unusedScale_[Index(source)] = 1 - Clamp01(depth);
    bipolarBySetting_[Index(source)] = bipolar;
  };
  for (int i = 0; i < kNumLfos; ++i) {
    add(kLfoSources[i], lfos.Value(i), params.lfo[i].modulated.depth, !params.lfo[i].unipolar);
  }
  for (int i = 0; i < kNumEnvelopes; ++i) {
    const EnvelopeSettings& env = params.env[i];
    const float value = WithPolarity(params.performance.globalEnvValue[i], env.bipolar);
    // Polarity is applied before the mix, so a bipolar envelope shrinks towards 0: a value of 0.25
    // becomes -0.5, and a mix of 0.5 makes it -0.25.
    add(kEnvelopeSources[i], value * env.mix, env.mix, env.bipolar);
  }
  for (int i = 0; i < kNumRandomSources; ++i) {
    add(Random1 + i, params.performance.random[i].value, 1, !params.random[i].unipolar);
  }
  Set(Chaos, params.performance.chaosValue);
}

void SourceFrame::AddNoteSources(const TestParams& params) {
  const PerformanceState& performance = params.performance;
  const float note = Clamp(performance.noteKeytrack * kKeytrackSpan + kKeytrackCentre, 0, 127);
  // Scales the counter value back to a whole count. Rounding keeps float error from flipping odd
  // and even.
  const bool oddNote = std::lround(performance.noteCounterValue * (kNoteCounterPeriod - 1)) % 2 != 0;
  Set(Velocity, performance.noteVelocity);
  Set(Keytrack, performance.noteKeytrack);
  Set(RandomPerNote, performance.noteRandom);
  Set(NoteCounter, performance.noteCounterValue);
  Set(Lift, performance.noteLift);
  Set(NoteNumber, note / 127);
  // The position within the octave: note 61 gives 1 / 12, and the largest result is 11 / 12.
  Set(OctaveNote, static_cast<float>(std::lround(note) % 12) / 12);
  Set(StereoVoice, oddNote ? 1.0f : -1.0f);
}

void SourceFrame::AddControllers(const TestParams& params) {
  const PerformanceState& performance = params.performance;
  Set(PitchBend, performance.pitchBend);
  Glide(Aftertouch, performance.aftertouch);
  Glide(ModWheel, performance.modWheel);
  Glide(Expression, performance.expression);
  Glide(MpePressure, performance.mpePressure);
  Glide(MpeSlide, performance.mpeSlide);
  for (int lane = 0; lane < std::ssize(performance.arpModValues); ++lane) {
    Glide(Arp1Mod1 + lane, performance.arpModValues[lane]);
  }
}

void SourceFrame::AddMacrosAndPads(const TestParams& params) {
  for (int i = 0; i < kNumMacros; ++i) {
    const float value = Glide(Macro1 + i, Clamp01(params.macro[i].raw + params.modOffset[ModDestId::Macro1 + i]));
    // Overwrites the value that Glide has just set, while `smoothed_` keeps the one from 0 to 1,
    // so the next frame glides on from the unmapped position. A bipolar macro at 0.75 reads as
    // 0.5.
    Set(Macro1 + i, WithPolarity(value, params.macro[i].bipolar));
  }
  for (int i = 0; i < kNumXyPads; ++i) {
    Glide(kXyPadSources[i], params.xyPad[i].x);
    Glide(kXyPadSources[i] + 1, params.xyPad[i].y);
  }
  for (int i = 0; i < kNumXMorphs; ++i) {
    const XMorphSettings& morph = params.xmorph[i];
    const float position = Clamp01(morph.raw + params.modOffset[kXMorphDests[i]]);
    // The two ends have complementary targets: position 0.25 gives 0.75 and 0.25. When the morph
    // is off, both glide to 0 instead of dropping at once.
    Glide(kXMorphSources[i], morph.on ? 1 - position : 0);
    Glide(kXMorphSources[i] + 1, morph.on ? position : 0);
  }
}

void SourceFrame::AddAudioInput(const TestParams& params) {
  const AudioInFeatures& input = params.performance.audioIn;
  Set(AudioPitch, input.pitch);
  Set(AudioConfidence, input.confidence);
  Set(AudioEnvelope, input.envelope);
  Set(AudioCentroid, input.centroid);
  Set(AudioFlux, input.flux);
  Set(AudioF1, input.f1);
  Set(AudioF2, input.f2);
  Set(AudioZcr, input.zcr);
  for (int i = 0; i < std::ssize(input.mfcc); ++i) Set(AudioMfcc0 + i, input.mfcc[i]);
}

}  // namespace kvnode
