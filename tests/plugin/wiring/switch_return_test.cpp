// Switches, types and modes turned away and back under held notes and running effects.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "../plugin_rig.h"
#include "content.h"
#include "model/effects/fx_sends.h"
#include "model/impulse_response.h"
#include "model/params/param_families.h"
#include "patch.h"
#include "plugin/ostralune.h"

namespace test {
namespace {

constexpr double kAwayAt = 0.6, kAwaySeconds = 0.3, kBackSeconds = 1;
constexpr double kBackAt = kAwayAt + kAwaySeconds, kEnd = kBackAt + kBackSeconds;
/// Long enough after the switch comes back for every fade it started to end.
constexpr double kSettledAt = kBackAt + 0.6;

/// Two notes held from the start. With `away`, its value is set at 0.6 s and the value it had comes back at 0.9 s.
Signal HeldThrough(const Patch& patch, std::optional<Setting> away = std::nullopt) {
  PluginRig rig({.offline = true});
  for (const auto load : patch.content) load(rig.Plug());
  for (const Setting& setting : patch.settings) rig.Set(setting.id, setting.value);
  rig.Flush();
  rig.Idle();
  const double before = away ? rig.Plug().Params().Get(away->id) : 0;
  rig.NoteOn(60, 100);
  rig.NoteOn(67, 90);
  Signal left;
  const auto render = [&](double seconds) {
    const StereoAudio audio = rig.RenderSeconds(seconds);
    left.insert(left.end(), audio.left.begin(), audio.left.end());
  };
  render(kAwayAt);
  if (away) rig.Set(away->id, away->value);
  render(kAwaySeconds);
  if (away) rig.Set(away->id, before);
  render(kBackSeconds);
  return left;
}

/// The largest difference between two stretches, against the loudest sample of the first.
double Differs(SignalView a, SignalView b) { return LargestDifference(a, b) / Peak(a); }

const Patch kLoneSaw = With({{kOsc2Level, 0}, {kOsc3Level, 0}, {kUnison, 1}, {kFilterCutoff, 900}, {kFilterRes, 0.5}});
/// The same saw from the second or the third oscillator, the others at level 0.
const Patch kSecondSaw = kLoneSaw + With({{kOsc1Level, 0}, {kOsc2Level, 0.8}});
const Patch kThirdSaw = kLoneSaw + With({{kOsc1Level, 0}, {kOsc3Level, 0.8}});
const Patch kOscSample = kLoneSaw + With({{kOsc1Source, 1}}) + Loaded(LoadOscSamples);
const Patch kSamplerAlone = With({{kSamplerOn, 1}, {kOsc1Level, 0}, {kSampPlayMode, 1}});
const Patch kLoopedZone = kSamplerAlone + Loaded(LoadOneZone);

/// A pure tone, in which a step of the level stands out.
void LoadSineZone(Ostralune& plug) {
  kvnode::Zone zone;
  zone.sample = std::make_shared<const kvnode::SampleBlock>(Sine(440, 2 * static_cast<int>(kRate), 0.3), Signal());
  zone.sampleRate = kRate;
  kvnode::Instrument instrument;
  instrument.AddZone(std::move(zone));
  plug.Engine().Inputs().sampler.InstallInstrument(std::move(instrument));
}

/// The saw through one effect on the master bus, with settings that it is heard with.
Patch ThroughEffect(FxId effect, std::vector<Setting> settings) {
  const FxSendInfo& fx = *FindFxSends(effect);
  settings.push_back({fx.onSwitch, 1});
  settings.push_back({fx.masterSwitch, 1});
  return With({{kWaveform, 2}}) + With(std::move(settings));
}

// What a held note, its filters and envelopes, the sampler's voices and an effect's state keep is not lost when a
// choice is turned away and back: once the switch's own fades have passed, the sound is the one that never changed.
TEST(SwitchedAwayAndBack, LeavesTheSoundAsIfItHadNotMoved) {
  const struct {
    const char* name;
    Patch patch;
    Setting away;
  } cases[] = {
      {"Filter Type", kLoneSaw, {kFilterType, 1}},
      {"Filter Model", kLoneSaw, {kFilterModel, 1}},
      {"Filter Slope", kLoneSaw, {kFilterSlope, 1}},
      {"Env1 Mode", kLoneSaw, {kEnvIds.mode[0], 1}},
      {"Waveform", kLoneSaw, {kWaveform, 0}},
      {"OSC1 Shape", kLoneSaw, {kOsc1Shape, 1}},
      {"OSC1 PhaseRev", kLoneSaw, {kOsc1PhaseRev, 1}},
      {"OSC1 Key Hi", kLoneSaw, {kOsc1KeyHi, 0}},
      {"OSC2 Solo", kLoneSaw, {kOsc2Solo, 1}},
      {"OSC1 On", kLoneSaw, {kOsc1On, 0}},
      {"OSC2 On", kSecondSaw, {kOsc2On, 0}},
      {"OSC3 On", kThirdSaw, {kOsc3On, 0}},
      {"OSC1 On, a sample", kOscSample, {kOsc1On, 0}},
      {"Oversample", kLoneSaw, {kOversample, 0}},
      {"Samp Filt", kLoopedZone, {kSampFilt, 1}},
      {"Samp→F1", kLoopedZone, {kSampToF1, 1}},
      {"Divisi", kLoopedZone, {kDivisi, 1}},
      {"Samp Vel Curve", kLoopedZone, {kSampVelCurve, 1}},
      {"FX Distortion On", ThroughEffect(FxId::Distortion, {{kDistMix, 0.8}, {kTeslaDist, 0.5}}), {kFxDistortionOn, 0}},
      {"Dist Type", ThroughEffect(FxId::Distortion, {{kDistMix, 0.8}, {kTeslaDist, 0.5}}), {kDistType, 1}},
      {"Dist MB Mode", ThroughEffect(FxId::Distortion, {{kDistMix, 0.8}, {kTeslaDist, 0.5}}), {kDistMbMode, 1}},
      {"EQ B3 Type", ThroughEffect(FxId::Eq, {{kEqB3On, 1}, {kEqB3Gain, 9}}), {kEqB3Type, 1}},
      {"EQ Phase", ThroughEffect(FxId::Eq, {{kEqB3On, 1}, {kEqB3Gain, 9}}), {kEqPhase, 1}},
      {"FX Phaser On", ThroughEffect(FxId::Phaser, {{kPhaserMix, 0.5}}), {kFxPhaserOn, 0}},
      {"Phaser Stages", ThroughEffect(FxId::Phaser, {{kPhaserMix, 0.5}}), {kPhaserStages, 0}},
      {"FX Flanger On", ThroughEffect(FxId::Flanger, {{kFlangerMix, 0.5}}), {kFxFlangerOn, 0}},
      {"Ring Shape", ThroughEffect(FxId::RingMod, {{kRingMix, 0.5}}), {kRingShape, 1}},
      {"Wah Type", ThroughEffect(FxId::AutoWah, {{kWahMix, 80}}), {kWahType, 0}},
      {"Crush Filt Type", ThroughEffect(FxId::Bitcrusher, {{kCrushMix, 0.8}, {kBitCrush, 0.6}}), {kCrushFiltType, 1}},
      {"Tremolo Shape", ThroughEffect(FxId::Tremolo, {{kTremoloMix, 80}}), {kTremoloShape, 1}},
      {"Del Reverse", ThroughEffect(FxId::Delay, {{kPiDelay, 0.5}, {kDelayTime, 40}}), {kDelReverse, 1}},
      {"Gran Shape", ThroughEffect(FxId::Granular, {{kGranMix, 0.5}, {kGranSize, 40}}), {kGranShape, 1}},
  };
  for (const auto& c : cases) {
    const Signal unmoved = HeldThrough(c.patch), moved = HeldThrough(c.patch, c.away);
    // Else the row would show nothing.
    EXPECT_GT(Differs(Between(unmoved, kAwayAt, kBackAt), Between(moved, kAwayAt, kBackAt)), 0.05) << c.name;
    EXPECT_LT(Differs(Between(unmoved, kSettledAt, kEnd), Between(moved, kSettledAt, kEnd)), 1e-3) << c.name;
  }
}

// Switched off, the sampler stops: its held notes wait where they stood and go on from there, without a click.
TEST(SwitchedAwayAndBack, TheSamplerWaitsWithItsHeldNotes) {
  const Patch sines = kSamplerAlone + Loaded(LoadSineZone);
  const Signal unmoved = HeldThrough(sines), paused = HeldThrough(sines, Setting{kSamplerOn, 0});
  EXPECT_LT(Peak(Between(paused, kAwayAt + 0.05, kBackAt)), 1e-3 * Peak(unmoved));
  EXPECT_LT(
      Differs(Between(unmoved, kSettledAt - kAwaySeconds, kEnd - kAwaySeconds), Between(paused, kSettledAt, kEnd)),
      1e-3);
  EXPECT_LT(LargestStep(paused), 1.2 * LargestStep(unmoved));
}

// A room cleared while it sounds fades out of the reverb: what the room added leaves as smoothly as it moves itself.
TEST(SwitchedAwayAndBack, AClearedRoomFadesOutOfTheReverb) {
  const Patch patch = ThroughEffect(FxId::Reverb, {{kFibReverb, 0.5}, {kRevIrMix, 1}}) + With({{kWaveform, 0}});
  // A room that answers 1000 samples late, so that what it adds is a copy of the tone.
  Signal echo(1001);
  echo.back() = 1;
  const auto room = std::make_shared<const ImpulseResponse>(ImpulseResponse{echo, {}, kRate});
  const auto render = [&](bool clears) {
    PluginRig rig({.offline = true});
    for (const Setting& setting : patch.settings) rig.Set(setting.id, setting.value);
    rig.Plug().Engine().Inputs().reverbImpulse.Load(room);
    rig.Flush();
    rig.Idle();
    rig.NoteOn(60, 100);
    Signal left = rig.RenderSeconds(kAwayAt).left;
    if (clears) rig.Plug().Engine().Inputs().reverbImpulse.Load(nullptr);
    const Signal after = rig.RenderSeconds(kAwaySeconds).left;
    left.insert(left.end(), after.begin(), after.end());
    return left;
  };
  const Signal kept = render(false), cleared = render(true);
  Signal removed(kept.size());
  for (size_t i = 0; i < kept.size(); ++i) removed[i] = kept[i] - cleared[i];
  const SignalView gone = Between(removed, kAwayAt + 0.1, kBackAt);
  ASSERT_GT(Peak(gone), 0.02) << "the room sounds";
  EXPECT_EQ(Peak(Between(removed, 0, kAwayAt - 0.01)), 0);
  EXPECT_LT(LargestStep(Between(removed, kAwayAt - 0.01, kAwayAt + 0.05)), 1.2 * LargestStep(gone));
}

// Back from bypass under the tail of a note, the granular effect plans its grains afresh (spawn clock, rhythm, random
// draws), as one that is switched in only then: its recording, kept through the bypass, is all that the two share.
TEST(SwitchedAwayAndBack, GranularComesBackFromBypassPlanningItsGrainsAfresh) {
  const FxSendInfo& granular = *FindFxSends(FxId::Granular);
  const Patch patch = ThroughEffect(
      FxId::Granular, {{kGranMix, 0.5}, {kGranSize, 40}, {kGranSpawn, 1}, {kGranSpray, 0.5}, {kGranJitter, 0.3}});
  const auto afterComingBack = [&](bool heardBefore, bool comesBack = true) {
    PluginRig rig({.offline = true});
    for (const Setting& setting : patch.settings) rig.Set(setting.id, setting.value);
    rig.Set(granular.onSwitch, heardBefore);
    rig.Flush();
    rig.Idle();
    rig.NoteOn(60, 100);
    rig.RenderSeconds(0.5);
    rig.NoteOff(60);
    rig.RenderSeconds(0.2);
    rig.Set(granular.onSwitch, 0);
    rig.RenderSeconds(0.1);
    rig.Set(granular.onSwitch, comesBack);
    rig.NoteOn(60, 100);
    return rig.RenderSeconds(1).left;
  };
  const Signal cameBack = afterComingBack(true);
  EXPECT_GT(Differs(cameBack, afterComingBack(true, false)), 0.05) << "the grains are heard";
  EXPECT_LT(Differs(cameBack, afterComingBack(false)), 1e-4);
}

// The same for every effect with clocks of its own, while the master bus sleeps under a note turned silent: switched
// out and back in during the sleep, the effect starts from the origin of its clocks at the switch, as one switched in
// only then does, and not where they would stand had it stayed in (as a sleep alone keeps them). The granular effect
// plans its grains afresh; they stay beside its write head, so what the recordings hold further back does not matter.
TEST(SwitchedAwayAndBack, AnEffectSwitchedOutAndInWhileItsBusSleepsStartsAfresh) {
  const struct {
    FxId effect;
    std::vector<Setting> settings;
  } cases[] = {
      {FxId::Granular,
       {{kGranMix, 0.5}, {kGranSize, 40}, {kGranSpawn, 1}, {kGranSpray, 0.5}, {kGranPos, 0}, {kGranJitter, 0}}},
      {FxId::Chorus, {{kChorusMix, 0.5}, {kChorusRate, 0.37}, {kChorusDepth, 1}}},
      {FxId::Delay, {{kPiDelay, 0.5}, {kDelayTime, 40}, {kDelayFeedback, 0.2}, {kDelayFlutter, 1}}},
      {FxId::Reverb, {{kFibReverb, 0.5}, {kRevSize, 0.2}, {kReverbMod, 1}}},
      {FxId::Flanger, {{kFlangerMix, 0.5}, {kFlangerDepth, 1}}},
      {FxId::Phaser, {{kPhaserMix, 0.5}, {kPhaserDepth, 1}}},
      {FxId::RingMod, {{kRingMix, 0.5}, {kRingFreq, 101.3}}},
  };
  enum class Switch { OnAlong, OutAndIn, InOnlyThen };
  for (const auto& c : cases) {
    const FxSendInfo& fx = *FindFxSends(c.effect);
    const Patch patch = ThroughEffect(c.effect, c.settings) + With({{kOsc2Level, 0}, {kOsc3Level, 0}});
    const auto afterTheSleep = [&](Switch effectSwitch) {
      PluginRig rig({.offline = true});
      for (const Setting& setting : patch.settings) rig.Set(setting.id, setting.value);
      rig.Set(fx.onSwitch, effectSwitch != Switch::InOnlyThen);
      rig.Flush();
      rig.Idle();
      const double level = rig.Plug().Params().Get(kOsc1Level);
      rig.NoteOn(60, 100);
      rig.RenderSeconds(0.5);
      rig.Set(kOsc1Level, 0);
      // Longer than any of these tails, after which the bus sleeps while the note goes on.
      rig.RenderSeconds(6.5);
      if (effectSwitch == Switch::OutAndIn) rig.Set(fx.onSwitch, 0);
      rig.RenderSeconds(0.1);
      rig.Set(fx.onSwitch, 1);
      rig.RenderSeconds(0.1);
      rig.Set(kOsc1Level, level);
      return rig.RenderSeconds(1).left;
    };
    const Signal switched = afterTheSleep(Switch::OutAndIn);
    EXPECT_GT(Differs(switched, afterTheSleep(Switch::OnAlong)), 0.05) << fx.title << ": its clocks are heard";
    EXPECT_LT(Differs(switched, afterTheSleep(Switch::InOnlyThen)), 1e-4) << fx.title;
  }
}

}  // namespace
}  // namespace test
