// That every parameter and every modulation offset arrives somewhere, and that skipped work leaves nothing stale.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "mapping_rig.h"
#include "model/effects/fx_sends.h"
#include "model/params/param_info.h"
#include "model/routes/mod_dests.h"

namespace kvnode {
namespace {

using test::MappingRig;

// Compares records by their raw bytes, so a new field is covered without a change here. Padding
// counts too, which is harmless as long as the bytes come from the same rig before and after.
template <typename Record>
std::string BytesOf(const Record& record) {
  return {reinterpret_cast<const char*>(&record), sizeof record};
}

/// The settings, without the offsets or the count of rewrites.
std::string MappedBytes(MappingRig& rig) {
  // Both are inputs or bookkeeping that differ between passes whose settings are equal. They are
  // taken out for the copy and put back, so the next Map finds them as it left them.
  const ModOffsets offsets = std::exchange(rig.params.modOffset, {});
  const uint32_t revision = std::exchange(rig.params.mappedRevision, 0);
  const std::string bytes = BytesOf(rig.params) + BytesOf(rig.fx);
  rig.params.modOffset = offsets;
  rig.params.mappedRevision = revision;
  return bytes;
}

/// Puts every knob in the middle and lets every switch through on which others depend.
void OpenEveryPath(MappingRig& rig) {
  for (int i = 0; i < kNumParams; ++i) {
    const ParamInfo& info = GetParamInfo(static_cast<ParamId>(i));
    // Switches and lists keep their defaults, since a middle value would pick an arbitrary entry.
    // At 0.4 a knob has room to move in both directions before it meets a limit.
    if (!info.IsStepped() || info.kind == ParamKind::Int) rig.values.SetNormalized(info.id, 0.4);
  }
  // An effect on the master takes no sends, so its master switch goes off for the send to count.
  for (const FxSendInfo& effect : kFxSends) rig.Map({{effect.miniSend, 1}, {effect.masterSwitch, 0}});
  // The loop above moved whole-number parameters too, so the octave is put back to 0 here.
  rig.Map({{kNoiseType, kNoiseTypeSample}, {kUnisonStack, 1}, {kOctave, 0}});
}

// An inclusive range in enum order; a single entry such as {kMpe} gets last = first. A parameter
// added between the ends of a range is exempted along with it.
template <typename Id>
struct Span {
  Id first, last = first;
};

template <typename Id, size_t Count>
bool Lists(const Span<Id> (&spans)[Count], Id id) {
  return std::ranges::any_of(spans, [id](const Span<Id>& span) { return id >= span.first && id <= span.last; });
}

// Names the parameters that the mapper need not react to, because other code reads them. Listing
// one here takes it out of EveryParameterChangesTheSettings altogether.
bool IsReadElsewhere(const ParamInfo& info) {
  static constexpr Span<ParamId> kSpans[] = {
      // The audio input, the oversampling and the compressor's key are the block shell's.
      {kAudioIn, kAudioInMode},
      {kYinThreshold, kYinPitchGlide},
      {kVocoderMix, kVocoderSib},
      {kVocReverse},
      {kYinJitter, kKlattMix},
      {kOversample},
      {kCompKey},
      // The sampler's store reads its samples again for the streaming switch.
      {kSampDiskStream},
      // MIDI handling.
      {kChordStack},
      {kChordType},
      {kMyChordOn, kMyChordNote4},
      {kPitchQuantize, kQuantizeRoot},
      {kMpe},
      {kMidiOut},
      // The editor and the plug-in's reactions to edits.
      {kRefFreq},
      {kOsc1View3D, kOsc3View3D},
      {kXyPad1Return, kXyPad2Return},
      {kSampSliceMode},
  };
  // Of the parameters whose names start with Arp, kArpUnroutedOscs is the one that must still
  // change the settings.
  const bool ofArp = (info.name.starts_with("Arp") && info.id != kArpUnroutedOscs) || info.name.starts_with("Euc");
  return ofArp || Lists(kSpans, info.id);
}

// Names the destinations whose offsets must leave the mapped settings alone. Unlike the list of
// parameters, this one is checked both ways: an entry that does change the settings fails the
// test.
bool IsAppliedElsewhere(ModDestId dest) {
  using enum ModDestId;
  static constexpr Span<ModDestId> kSpans[] = {
      // By each voice.
      {Pitch},
      {Amp},
      {Osc1Pitch, Osc3Pitch},
      {Osc1Phase, Osc3Phase},
      {Osc1DistortionAmount, Osc3DistortionAmount},
      {Osc1Pitch12, Osc3Pitch12},
      {Osc1SubPitch, Osc3SubPitch},
      {Osc1EqLow, Osc3EqMidHi},
      // By the engine, every control chunk.
      {Pan},
      {StereoWidth},
      {Env1Mix},
      {Env2Mix},
      {Env3Mix},
      {Env4Mix},
      {Env5Mix},
      {Env6Mix},
      {Env1Trigger, Osc3UnisonWtSpread},
      {Env4Trigger, Env6Trigger},
      {Osc1SpectralSpread, Osc3DistortionSpread},
      // By the audio input.
      {VocoderMix, VocoderSibilance},
      {AudioInLevel, AudioInGlide},
      {AudioInVoicedGate, PsolaSnap},
      {AudioInJitter, PsolaMix},
      // By nothing: the reverb has no taps to set.
      {ReverbTap1Time, ReverbTap6Level},
  };
  const std::string_view name = ModDestName(dest);
  return name == "—" || name.starts_with("LFO") || name.starts_with("Arp") || Lists(kSpans, dest);
}

TEST(MappingCoverage, EveryParameterChangesTheSettings) {
  MappingRig rig;
  OpenEveryPath(rig);
  for (int i = 0; i < kNumParams; ++i) {
    const ParamInfo& info = GetParamInfo(static_cast<ParamId>(i));
    if (info.IsRetired() || IsReadElsewhere(info)) continue;
    const double before = rig.values.Get(info.id);
    const std::string bytes = MappedBytes(rig);
    // Goes to the far end, or to the bottom if the knob already stands at the top, so the value is
    // sure to differ wherever min and max do.
    rig.Map({{info.id, before == info.max ? info.min : info.max}});
    // A plain comparison inside EXPECT_TRUE keeps a failure from printing the bytes of both
    // records.
    EXPECT_TRUE(MappedBytes(rig) != bytes) << info.name;
    rig.Map({{info.id, before}});
  }
}

TEST(MappingCoverage, EveryOffsetChangesTheSettingsAndLetsGoOfThem) {
  MappingRig rig;
  OpenEveryPath(rig);
  const std::string resting = MappedBytes(rig);
  for (int i = 1; i < kNumModDests; ++i) {
    const ModDestId dest = ModDestFromIndex(i);
    rig.params.modOffset.Set(dest, 0.3f);
    rig.Map();
    EXPECT_EQ(MappedBytes(rig) == resting, IsAppliedElsewhere(dest)) << ModDestName(dest);
    // Odd destinations are released with 0 and even ones with NaN, which must count as no offset.
    // Those NaNs stay in place for the rest of the loop, so they must not disturb later
    // destinations either.
    rig.params.modOffset.Set(dest, i % 2 ? 0 : NAN);
    rig.Map();
    // Stops at the first failure, since every later comparison relies on the settings being back
    // at rest.
    ASSERT_TRUE(MappedBytes(rig) == resting) << ModDestName(dest);
  }
}

TEST(MappingCoverage, SkippedPassesLeaveNothingStale) {
  MappingRig rig;
  OpenEveryPath(rig);
  // Ties the sampler to an oscillator's unison, another's grains and an envelope, and two rates to
  // the tempo, so that a change in one place has to reach settings in another.
  rig.Map({{kSampUnisonOsc, 2}, {kSampGranularOsc, 3}, {kSamplerEnvSource, 5}, {kEnv5Sync, 4}, {kChoSync, 2}});
  std::mt19937 random(1);
  std::uniform_real_distribution<float> unit;
  for (int step = 0; step < 3000; ++step) {
    if (step % 50 == 0) rig.context.time.tempo = 60 + 100 * unit(random);
    if (step % 70 == 1) rig.context.time.numerator = 2 + step % 6;
    if (step % 90 == 2) rig.context.engineQuality = static_cast<int>(random() % 3);
    if (step % 10 == 3) rig.values.SetNormalized(static_cast<ParamId>(random() % kNumParams), unit(random));
    // One offset changes at every step and the earlier ones stay, while tempo, meter, quality and
    // parameters change at intervals that seldom coincide. The fixed seed makes a failing step
    // repeatable.
    rig.params.modOffset.SetAt(static_cast<int>(1 + random() % (kNumModDests - 1)), unit(random) - 0.5f);
    rig.Map();
    const std::string incremental = MappedBytes(rig);
    // Makes the next Map run all passes. If that alters a byte, the incremental Map before it
    // skipped a pass whose inputs had changed.
    rig.mapper.Invalidate();
    rig.Map();
    ASSERT_TRUE(MappedBytes(rig) == incremental) << step;
  }
}

TEST(MappingCoverage, OnlyPassesWithChangedInputsRun) {
  MappingRig rig;
  rig.Map();
  // 99 marks the outputs: a pass that runs overwrites it and a skipped one leaves it. Writing to
  // an output does not count as a changed input.
  rig.params.osc[0].pan = rig.fx.reverb.size = 99;
  rig.Map();
  EXPECT_EQ(rig.fx.reverb.size, 99);

  // An offset for the delay reruns the pass that also writes the reverb, while the oscillators'
  // mark survives.
  rig.params.modOffset.Set(ModDestId::DelayMix, 0.1f);
  rig.Map();
  EXPECT_NE(rig.fx.reverb.size, 99);
  EXPECT_EQ(rig.params.osc[0].pan, 99);
}

}  // namespace
}  // namespace kvnode
