/*
 * Gives the value of a modulation source for the eight lanes of a group, either over the chunk
 * just rendered or, for a starting note, as it stands now in one lane. `Course` tries the families
 * of sources first (LFOs, envelopes, filter envelopes, randoms), then what belongs to the played
 * note, and last the values shared by all voices. The other methods describe the source that a
 * route reads: its scale, whether it lies around 0, and whether it has stereo copies. They sort
 * sources into families in the same way, so a new family has to be added to each that concerns it.
 */
#include "engine/voice/voice_sources.h"

#include "engine/core/test_params.h"

namespace kvnode {
namespace {

using enum ModSourceId;

constexpr float kMiddleC = 60, kHighestNote = 127;
constexpr float kLeastRandomStereo = 0.001f;
constexpr int kFirstGlobalEnvelope = 3;

/// Which of the `count` sources from `first` on it is, or -1.
int MemberOf(ModSourceId source, ModSourceId first, int count) {
  // Relies on the members of a family being consecutive in the source index; inserting a source
  // between them would shift the ones behind it.
  const int member = Index(source) - Index(first);
  return member >= 0 && member < count ? member : -1;
}

float MacroValue(const MacroSettings& macro) {
  const float value = Clamp01(macro.value);
  return macro.bipolar ? 2 * value - 1 : value;
}

/// The two sides of a morph, A and B, in turn.
float XMorphValue(const TestParams& params, int member) {
  // Sources come in pairs, so member 3 is side B of morph 1. The sides of a morph that is on add
  // up to 1, and both are 0 when it is off.
  const XMorphSettings& morph = params.xmorph[member / 2];
  if (!morph.on) return 0;
  return member % 2 ? morph.value : 1 - morph.value;
}

/// The sources that are the same for every voice.
float GroupWideValue(const TestParams& params, ModSourceId source) {
  const PerformanceState& live = params.performance;
  // The numbered families are resolved by index first, so the switch lists only single sources.
  // Whatever neither knows gives 0.
  if (const int i = MemberOf(source, Macro1, kNumMacros); i >= 0) return MacroValue(params.macro[i]);
  if (const int i = MemberOf(source, XMorphA, 2 * kNumXMorphs); i >= 0) return XMorphValue(params, i);
  if (const int i = MemberOf(source, Arp1Mod1, std::ssize(live.arpModValues)); i >= 0) return live.arpModValues[i];
  if (const int i = MemberOf(source, AudioMfcc0, std::ssize(live.audioIn.mfcc)); i >= 0) return live.audioIn.mfcc[i];
  switch (source) {
    case ModWheel: return Clamp01(live.modWheel);
    case PitchBend: return live.pitchBend;
    case Expression: return live.expression;
    case XyPad1X: return params.xyPad[0].x;
    case XyPad1Y: return params.xyPad[0].y;
    case XyPad2X: return params.xyPad[1].x;
    case XyPad2Y: return params.xyPad[1].y;
    case Chaos: return live.chaosValue;
    case BeatPhase: return live.beatPhaseAtBlockStart;
    case AudioPitch: return live.audioIn.pitch;
    case AudioConfidence: return live.audioIn.confidence;
    case AudioEnvelope: return live.audioIn.envelope;
    case AudioCentroid: return live.audioIn.centroid;
    case AudioFlux: return live.audioIn.flux;
    case AudioF1: return live.audioIn.f1;
    case AudioF2: return live.audioIn.f2;
    case AudioZcr: return live.audioIn.zcr;
    default: return 0;
  }
}

/// With a stereo amount, each voice hears a random source with a delay of its own.
Float8 RandomValues(const TestParams& params, int random, int firstVoiceIndex) {
  constexpr int kSpreadSteps = 16, kSpreadStride = 7;
  constexpr float kLongestDelay = kRandomHistoryLength - 2;
  const RandomOutput& output = params.performance.random[random];
  const float stereo = Clamp01(params.random[random].stereo);
  Float8 values = output.value;
  // Without a noticeable stereo amount all lanes share the present value, and the history is not
  // read.
  if (stereo <= kLeastRandomStereo) return values;

  for (int lane = 0; lane < kGroupLanes; ++lane) {
    // Spreads the voices over sixteen steps from 0 to 1. Voice indices 0, 1 and 2 get 7/15, 14/15
    // and 5/15; as 7 and 16 share no factor, sixteen voices in a row all differ.
    const float spread =
        static_cast<float>((firstVoiceIndex + lane + 1) * kSpreadStride % kSpreadSteps) / (kSpreadSteps - 1);
    // The fraction is cut off. As the delay is at most the history length minus 2, the extra step
    // back below still stays within one turn of the ring.
    const auto delay = static_cast<unsigned>(stereo * spread * kLongestDelay);
    const float past = output.history[(static_cast<unsigned>(output.historyCount) - delay - 1) % kRandomHistoryLength];
    // The history is mapped from -1..1 to 0..1 for a unipolar source, so -0.5 becomes 0.25, while
    // `output.value` is used as it is. A stereo amount of 1 leaves only the delayed value.
    values[lane] = Lerp(output.value, params.random[random].unipolar ? past * 0.5f + 0.5f : past, stereo);
  }
  return values;
}

SourceCourse EnvelopeLevels(const VoiceSources& sources, int e) {
  const TestParams& params = sources.context.params;
  // Comes before the check for a starting note, because a global envelope has one level for every
  // voice and does not depend on the lane.
  if (e >= kFirstGlobalEnvelope && params.env[e].global) return Float8(params.performance.globalEnvValue[e]);
  if (sources.startingLane >= 0) return Float8(sources.envelopes[e].Level(sources.startingLane));
  return sources.envelopes[e].Signal();
}

}  // namespace

// A course made from a signal only points to it, so it must be used while the LFOs, envelopes and
// chunk behind this view still hold that signal. For a starting note the value of the starting
// lane is given to all lanes, and `copy` makes no difference.
SourceCourse VoiceSources::Course(ModSourceId source, StereoCopy copy) const {
  const bool starting = startingLane >= 0;
  if (const int lfo = LfoIndexOf(source); lfo >= 0)
    return starting ? SourceCourse(lfos.ValueNow(lfo, startingLane)) : lfos.Signal(lfo, copy);
  if (const int e = EnvelopeIndexOf(source); e >= 0) {
    const Float8 mix = ModSourceScale(source);
    SourceCourse levels = EnvelopeLevels(*this, e);
    // A bipolar envelope spans -mix to mix: a level of 0.75 at mix 0.5 gives 0.75 * 1 - 0.5 =
    // 0.25. A unipolar one spans 0 to mix.
    return context.params.env[e].bipolar ? levels.Map(2.0f * mix, -mix) : levels.Map(mix, 0.0f);
  }
  if (const int filter = MemberOf(source, Filter1Env, kVoiceFilters); filter >= 0)
    return starting ? SourceCourse(envelopes.FilterLevel(filter, startingLane)) : chunk.filterEnvelope[filter];
  if (const int random = RandomIndexOf(source); random >= 0)
    return FiniteOrZero(RandomValues(context.params, random, firstVoiceIndex));

  switch (source) {
    case Velocity: return performance.Velocity();
    case Aftertouch:
    case MpePressure: return starting ? SourceCourse(performance.PressureNow()) : performance.Pressure();
    case MpeSlide: return performance.Slide();
    case Lift: return performance.Lift();
    // Middle C gives 0 and note 127 gives 1. Note 0 gives about -0.9, as the divisor is the
    // distance upwards.
    case Keytrack: return (performance.Note() - kMiddleC) / (kHighestNote - kMiddleC);
    case NoteNumber: return Max(performance.Note(), 0.0f) / kHighestNote;
    case RandomPerNote: return performance.RandomPerNote();
    case NoteCounter: return performance.CounterStep();
    case OctaveNote: return performance.PitchClass();
    case StereoVoice: return performance.Alternate();
    default: return Float8(FiniteOrZero(GroupWideValue(context.params, source)));
  }
}

Float8 VoiceSources::ModSourceScale(ModSourceId source) const {
  if (const int lfo = LfoIndexOf(source); lfo >= 0) return lfos.Depth(lfo);
  const int e = EnvelopeIndexOf(source);
  if (e < 0) return 1.0f;
  const EnvelopeSettings& settings = context.params.env[e];
  const int mixSlot = slot::kEnvMix + e;
  // An unrouted mix is the same for all lanes. A routed one is summed per lane and clamped after
  // the sum, so 0.7 with a modulation of 0.5 stops at 1.
  if (!context.mod.IsRouted(mixSlot)) return Clamp01(settings.mix);
  return Clamp01(Float8::Load(context.mod.sums[mixSlot].data()) + settings.mixRaw);
}

bool VoiceSources::IsBipolar(ModSourceId source) const {
  const TestParams& params = context.params;
  if (const int lfo = LfoIndexOf(source); lfo >= 0) return !params.lfo[lfo].unipolar;
  if (const int e = EnvelopeIndexOf(source); e >= 0) return params.env[e].bipolar;
  if (const int random = RandomIndexOf(source); random >= 0) return !params.random[random].unipolar;
  // A macro whose bipolar switch is on already gives -1..1, and a centred route leaves it so.
  if (const int macro = MemberOf(source, Macro1, kNumMacros); macro >= 0) return params.macro[macro].bipolar;
  return IsAlwaysBipolar(source);
}

bool VoiceSources::HasStereoCopies(ModSourceId source) const {
  const int lfo = LfoIndexOf(source);
  return lfo >= 0 && lfos.HasStereo(lfo);
}

}  // namespace kvnode
