#include <bit>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <functional>

#include "engine/sampler/bus/sympathetic_resonance.h"
#include "engine/sampler/voice/sampler_filter.h"
#include "engine/sampler/voice/time_stretch.h"
#include "sampler_rig.h"

namespace test {
namespace {

/// A change to the zone and the settings, before the note.
struct Case {
  const char* name;
  std::function<void(Zone&, SamplerRig&)> change;
  double expected;
};

/// The settled left channel of a note on a 1 kHz zone.
Signal Settled(const Case& c, int key, float velocity) {
  SamplerRig rig;
  Zone zone = ToneZone(1000);
  c.change(zone, rig);
  rig.content.AddZone(zone);
  rig.Render(0);
  rig.Play(key, 0.05, velocity);
  return rig.Render(0.2).left;
}

#define CHANGE(...) []([[maybe_unused]] Zone& zone, [[maybe_unused]] SamplerRig& rig) { __VA_ARGS__; }

TEST(SamplerVoice, PitchComesFromEverySource) {
  static NoteTuning quarterTones{.customTuningActive = true};
  for (int note = 0; note < kTunedNotes; ++note) quarterTones.noteCents[note] = (note - 60) * 50;
  // Key 72 lies 6000 cents below equal temperament, of which a key's tuning keeps 4800.
  static NoteTuning falling{.customTuningActive = true};
  for (int note = 0; note < kTunedNotes; ++note) falling.noteCents[note] = (note - 60) * -400;
  const Case cases[] = {
      {"plain", CHANGE(), 1200},
      {"rate", CHANGE(zone.sampleRate = kRate / 2), 0},
      {"tune", CHANGE(zone.tuneCents = -30, rig.settings.fineCents = 5, rig.settings.pitchSemitones = 7), 1875},
      {"master tune", CHANGE(rig.settings.globalTuneCents = -1210), -10},
      {"key tracking", CHANGE(zone.pitchKeyTrackCents = 50), 600},
      {"one fixed zone", CHANGE(rig.settings.keyExtend = false), 0},
      {"bend", CHANGE(rig.params->performance.pitchBend = -0.5f, rig.settings.bendDownSemitones = 12), 600},
      {"own bend", CHANGE(rig.params->performance.pitchBend = 1, zone.ownBendRange = true, zone.bendUpCents = 70),
       1270},
      {"controller", CHANGE(zone.controllerModulations.Add({7, ControllerTarget::PitchCents, 300})), 1500},
      {"envelope", CHANGE(zone.pitchEnvelope = {.sustain = 0.5f, .depthCents = -400}), 1000},
      {"lfo", CHANGE(zone.lfos[6] = {.rateHz = 1, .pitchCents = 100, .wave = ZoneLfoWave::Square}), 1300},
      {"tuning", CHANGE(rig.settings.customTuning = true, rig.params->data.tuning = &quarterTones), 600},
      {"tuning far off", CHANGE(rig.settings.customTuning = true, rig.params->data.tuning = &falling), -3600},
      {"sinc", CHANGE(rig.settings.interpolationMode = 1, zone.tuneCents = 33), 1233},
      {"grains", CHANGE(rig.settings.grains.sourceOsc = 1, rig.settings.grains.grain.wtDryMix = 0), 1200},
  };
  for (const Case& c : cases) {
    const double tolerance = c.name == std::string("grains") ? 20 : 0.5;
    EXPECT_NEAR(Cents(StrongestHz(Settled(c, 72, 1)), 1000), c.expected, tolerance) << c.name;
  }
}

TEST(SamplerVoice, LevelComesFromEverySource) {
  const Case cases[] = {
      {"plain", CHANGE(), 0},
      {"sensitivity", CHANGE(rig.settings.velocitySensitivity = 1, rig.settings.velocityCurve = 2), -12.04},
      {"tracking", CHANGE(rig.settings.followSfzVelocity = true, zone.ampVelocityTrackPercent = 50), -4.08},
      {"points",
       CHANGE(rig.settings.followSfzVelocity = true, zone.velocityPoints.Add({0, 0}),
              zone.velocityPoints.Add({127, 0.5f})),
       -12.04},
      {"velocity fade", CHANGE(zone.velocityCrossfade = {.inLow = 32, .inHigh = 96}), -3.01},
      {"key fade", CHANGE(zone.keyCrossfade = {.outLow = 58, .outHigh = 61}), -6.02},
      {"key tracking", CHANGE(zone.ampKeyCentre = 64, zone.ampKeyTrackDb = 1), -4},
      {"controller fade", CHANGE(rig.layer->SetControllerValue(2, 10), zone.controllerCrossfades.Add({2, {0, 30}})),
       -6.02},
      {"amplitude",
       CHANGE(rig.layer->SetControllerValue(2, 64),
              zone.controllerModulations.Add({2, ControllerTarget::AmplitudePercent, 100})),
       -11.9},
      {"no such controller", CHANGE(zone.controllerModulations.Add({300, ControllerTarget::AmplitudePercent, 100})), 0},
      {"expression", CHANGE(rig.layer->SetControllerValue(11, 64)), -5.95},
      {"pressure", CHANGE(rig.params->performance.aftertouch = 1), 6.02},
      {"wheel",
       CHANGE(rig.params->performance.modWheel = 0.5f, rig.orchestra.cc1ToVolume = -1, zone.modWheelVolumeDb = 2), -5},
      {"dynamics", CHANGE(rig.orchestra.dynamics = 0.25f, rig.settings.makeupDb = 1), -5},
      {"microphone", CHANGE(zone.micPosition = MicPosition::Wide, rig.orchestra.micWideGain = 0.5f), -6.02},
      {"articulation", CHANGE(zone.articulationMask = 8, rig.orchestra.tremoloVolumeDb = -7), -7},
      {"pan", CHANGE(zone.pan = -0.5f, rig.settings.pan = -0.5f), 3.01},
      {"sustain", CHANGE(zone.sustain = 0.25f), -12.04},
      {"equalizer", CHANGE(zone.eq[2] = {1000, -9, 1}), -9},
      // At its cutoff a filter's gain is its Q.
      {"low-pass", CHANGE(zone.filterType = 1, zone.cutoffHz = 1000, zone.resonance = 0), -6.02},
      {"two stages", CHANGE(zone.filterType = 2, zone.cutoffHz = 1000, zone.resonance = 0, zone.twoStageFilter = true),
       -9.03},
      {"ladder", CHANGE(zone.filterType = 1, zone.cutoffHz = 1000, zone.resonance = 0, zone.ladderFilter = true),
       -12.1},
      // A ladder's is (1 + k / 4) / (4 - k) with its feedback k = 4.1 (1 - (1 - resonance)^1.8888): -8.8 dB at 0.1 and
      // -2.4 dB at 0.3, where it runs at twice the rate, less what the saturation takes from a tone this loud.
      {"resonant ladder",
       CHANGE(zone.filterType = 1, zone.cutoffHz = 1000, zone.resonance = 0.1f, zone.ladderFilter = true), -9},
      {"doubled ladder",
       CHANGE(zone.filterType = 1, zone.cutoffHz = 1000, zone.resonance = 0.3f, zone.ladderFilter = true), -3.69},
      {"filter envelopes",
       CHANGE(rig.settings.filterType = 3, rig.settings.filterCutoffHz = 2000, rig.settings.filterEnvAmount = -0.5f,
              rig.settings.filterResonance = 0.2f, zone.filterEnvelope.depthCents = 1200),
       5.1},
      {"bus high-pass", CHANGE(rig.orchestra.busHighPassHz = 400), -0.85},
      {"dull", CHANGE(rig.orchestra.brightness = 0), -1.42},
      {"soft pedal", CHANGE(rig.layer->SetSoftPedal(true)), -6.7},
      {"up-bow", CHANGE(rig.orchestra.bowAlternation = 1), 0.6},
      {"air", CHANGE(rig.orchestra.air = 1), 0.21},
      {"divisi", CHANGE(rig.orchestra.divisi = true, rig.On(1), rig.On(2), rig.On(3)), -6.02},
      {"width", CHANGE(zone = ZoneOf(Sine(1000, 48000, kToneLevel), Signal(48000)), zone.widthPercent = 0), -6.02},
      {"drive", CHANGE(zone.filterType = 1, zone.cutoffHz = 20000, zone.driveDb = 20), -5.05},
      {"auto level", CHANGE(rig.settings.autoNormalize = true), 9.6},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(Db(Amplitude(Settled(c, 60, 0.5f), 1000) / kToneLevel), c.expected, 0.15) << c.name;
}

TEST(SamplerVoice, HumanizingVariesShortNotesWithinItsAmounts) {
  SamplerRig rig({ToneZone(1000)});
  rig.orchestra.articulation = static_cast<int>(Articulation::Staccato);
  rig.orchestra.pitchHumanizeCents = 20;
  rig.orchestra.gainHumanizeDb = 3;
  rig.orchestra.timingHumanizeMs = 10;
  double cents = 0, db = 0, ms = 0;
  for (int note = 0; note < 12; ++note) {
    const Signal sound = rig.Play(60, 0.3);
    cents = std::max(cents, std::abs(Cents(StrongestHz(Between(sound, 0.05, 0.3)), 1000)));
    db = std::max(db, std::abs(Db(Peak(Between(sound, 0.1, 0.3)) / kToneLevel)));
    ms = std::max(ms, FirstSound(sound, 0.01) * 1000 / kRate);
    rig.Off(60);
    rig.Render(0.3);
  }
  EXPECT_NEAR(cents, 15, 5.5);
  EXPECT_NEAR(db, 2.25, 0.8);
  EXPECT_NEAR(ms, 7.5, 2.7);
}

TEST(SamplerVoice, VibratoWaitsAndThenSwingsByFifteenCents) {
  SamplerRig rig({ToneZone(4000)});
  rig.orchestra.autoVibrato = 1;
  rig.orchestra.vibratoDelayMs = 400;
  rig.orchestra.vibratoFadeMs = 0;
  const Signal sound = rig.Play(60, 0.8);
  const auto centsAt = [&](double seconds) {
    return Cents(StrongestHz(Between(sound, seconds - 0.02, seconds + 0.02)), 4000);
  };
  EXPECT_NEAR(centsAt(0.25), 0, 1);
  EXPECT_NEAR(centsAt(0.65), 15, 1.5);
  EXPECT_NEAR(centsAt(0.75), -15, 1.5);
}

TEST(SamplerVoice, AQuickLiftShortensTheReleaseAndPedalsThud) {
  const auto levelAfterLift = [](float releaseVelocity) {
    SamplerRig rig({ToneZoneWith([](Zone& zone) { zone.releaseMs = 600; })});
    rig.orchestra.releaseVelocityMode = 1;
    rig.Play(60, 0.1);
    rig.Off(60, 1, releaseVelocity);
    return Db(Amplitude(Between(rig.Render(0.2).left, 0.09, 0.11), 1000) / kToneLevel);
  };
  EXPECT_NEAR(levelAfterLift(0), -5, 0.5);
  EXPECT_NEAR(levelAfterLift(1), -20, 0.5);

  SamplerRig rig({ToneZone(1000)});
  rig.orchestra.mechanicalNoise = 1;
  rig.layer->SetSustain(true);
  EXPECT_NEAR(Peak(rig.Render(0.5).left), 0.06, 0.03);
  EXPECT_LT(Peak(rig.Render(0.1).left), 1e-5);
}

TEST(SamplerVoice, HighNotesDoNotAlias) {
  Signal mixed = Sine(500, 96000, 0.2);
  const Signal high = Sine(15100, 96000, 0.2);
  for (std::size_t i = 0; i < mixed.size(); ++i) mixed[i] += high[i];
  SamplerRig rig({ZoneOf(mixed)});
  EXPECT_LT(InharmonicDb(rig.Play(84, 0.4), 2000), -60);

  // Nor a note bent up to the same pitch under the held key, whose reads follow it.
  SamplerRig bent({ZoneOf(mixed)});
  bent.settings.bendUpSemitones = 24;
  bent.Play(60, 0.1);
  bent.params->performance.pitchBend = 1;
  EXPECT_LT(InharmonicDb(bent.Render(0.3).left, 2000), -60);
}

TEST(SamplerVoice, PlayModesMoveThroughTheSample) {
  // After 0.3 s, in a sample of 0.25 s with its loop over 4800..9600.
  const Case cases[] = {
      {"off", CHANGE(), -1},
      {"loop", CHANGE(rig.settings.loopMode = SamplerLoop::Forward), 4831},
      {"back and forth", CHANGE(rig.settings.loopMode = SamplerLoop::BackAndForth), 4831},
      {"on the way back", CHANGE(zone.loopMode = 2, zone.loopStart = 2000), 4769},
      {"loop in reverse", CHANGE(rig.settings.loopMode = SamplerLoop::Forward, rig.settings.reverse = true), 7168},
      {"reverse", CHANGE(zone.reverse = true, zone.loopMode = 1, zone.tuneCents = -1200), 4768},
      {"range", CHANGE(zone.sampleStart = 2000, rig.settings.sampleStart = 0.1f, zone.tuneCents = -1200), 10231},
      {"one-shot", CHANGE(zone.loopMode = 1, zone.oneShot = true), -1},
      {"delay", CHANGE(zone.delayMs = 100), 9631},
  };
  for (const Case& c : cases) {
    SamplerRig rig;
    rig.settings.loopStart = 0.4f;
    rig.settings.loopEnd = 0.8f;
    Zone zone = ToneZone(1000, 0.25);
    c.change(zone, rig);
    rig.content.AddZone(zone);
    rig.Render(0);
    rig.Play(60, 0.2999);
    const auto& voice = rig.readouts.voices[0];
    EXPECT_NEAR(voice.zone < 0 ? -1 : voice.position.Get(), c.expected, 1) << c.name;
  }
}

TEST(SamplerVoice, TheCrossfadeHidesTheLoopsSeamAndEndsWithTheNote) {
  for (const float crossfade : {0.f, 0.9f}) {
    // Half a cycle too long.
    SamplerRig rig(
        {ToneZoneWith([](Zone& zone) { zone.loopMode = 1, zone.loopStart = 120, zone.loopEnd = 24360; }, 100)});
    rig.settings.loopCrossfade = crossfade;
    const Signal sound = rig.Play(60, 0.55);
    EXPECT_EQ(LargestStep(Between(sound, 0.01, 0.55)) < 0.004, crossfade > 0);
    rig.Off(60);
    EXPECT_EQ(rig.Sounding(), Zones{});
  }
}

// About 171 ms of the rate, never shorter than 256 samples; a rate not yet known counts as 48 kHz.
TEST(SamplerVoice, TheStretchWindowFollowsTheRate) {
  const struct {
    double rate;
    std::size_t length;
  } cases[] = {{48000, 8192}, {44100, 7526}, {96000, 16384}, {8000, 1365}, {4000, 683}, {1000, 256}, {0, 8192}};
  for (const auto& c : cases) {
    const std::vector<float> window = MakeStretchWindow(c.rate);
    ASSERT_EQ(window.size(), c.length) << c.rate;
    EXPECT_EQ(window.front(), 0) << c.rate;
    EXPECT_NEAR(window[window.size() / 2], 1, 1e-4) << c.rate;
  }
}

TEST(SamplerVoice, StretchChangesTheLengthAndNotThePitch) {
  for (const float stretch : {0.5f, 3.f}) {
    SamplerRig rig({ToneZone(1000, 1)});
    rig.settings.timeStretch = stretch;
    Signal sound = rig.Play(60, 4);
    EXPECT_NEAR(StrongestHz(Between(sound, 0, 0.4)), 1000, 8);
    EXPECT_GT(Peak(Between(sound, 0, 0.005)), 0.9 * kToneLevel);
    std::ranges::reverse(sound);
    EXPECT_NEAR(4 - FirstSound(sound, 0.01) / kRate, stretch, 0.15);
    EXPECT_EQ(rig.Sounding(), Zones{});
  }
}

TEST(SamplerVoice, EnvelopesKeepTheirTimes) {
  SamplerRig own({ToneZoneWith([](Zone& zone) { zone.envDelayMs = 50, zone.attackMs = 100, zone.releaseMs = 300; })});
  const Signal rise = own.Play(60, 0.3);
  EXPECT_NEAR(FirstSound(rise), 2400, 2);
  EXPECT_NEAR(Peak(Between(rise, 0.059, 0.06)) / kToneLevel, 0.5, 0.02);
  own.Off(60);
  EXPECT_NEAR(Db(Peak(Between(own.Render(0.2).left, 0.1, 0.101)) / kToneLevel), -20, 0.3);

  // An octave up, full key tracking halves the times.
  SamplerRig borrowed({ToneZone(1000)});
  borrowed.settings.env = {.fromSource = true, .attackMs = 200, .releaseMs = 200, .sustain = 1, .keyTrack = 1};
  EXPECT_NEAR(Peak(Between(borrowed.Play(72, 0.2), 0.049, 0.05)) / kToneLevel, 0.5, 0.02);
  borrowed.Off(72);
  EXPECT_EQ(borrowed.Sounding(0.09).size(), 1u);
  EXPECT_EQ(borrowed.Sounding(0.02).size(), 0u);

  const MultiPointEnvData drawing;
  borrowed.params->data.envShape[0] = &drawing;
  borrowed.settings.env.following = true;
  EXPECT_NEAR(Peak(Between(borrowed.Play(60, 0.4), 0.3, 0.4)) / kToneLevel, 0.7, 0.01);
  borrowed.Off(60);
  EXPECT_EQ(borrowed.Sounding(0.28).size(), 1u);
  EXPECT_EQ(borrowed.Sounding(0.04).size(), 0u);
}

TEST(SamplerVoice, AHeldNoteFollowsARedrawnShape) {
  SamplerRig rig({ToneZone(1000)});
  MultiPointEnvData first, second;
  first.nodes[2].level = 0.7f;
  second.nodes[2].level = 0.25f;
  rig.settings.env = {.fromSource = true, .sourceIndex = 1, .following = true};
  rig.params->data.envShape[1] = &first;
  EXPECT_NEAR(Peak(Between(rig.Play(60, 0.4), 0.3, 0.4)) / kToneLevel, 0.7, 0.01);

  // Drawn anew in place, as the editor's hand-off gives a new version of the same slot.
  first = second;
  ++rig.params->data.envShapeVersion[1];
  EXPECT_NEAR(Peak(Between(rig.Render(0.1).left, 0.05, 0.1)) / kToneLevel, 0.25, 0.01);
  // The release follows the new nodes too: 0.25 down to 0 over 0.3 s.
  rig.Off(60);
  EXPECT_NEAR(Peak(Between(rig.Render(0.2).left, 0.14, 0.15)) / kToneLevel, 0.125, 0.02);
}

TEST(SamplerVoice, LegatoGlidesFromTheOldNoteAndTakesOver) {
  SamplerRig rig({ToneZone(1000)});
  rig.orchestra.legatoMode = 2;
  rig.orchestra.legatoMs = 200;
  rig.Play(60, 0.1);
  const Signal sound = rig.Play(72, 0.4);
  EXPECT_NEAR(Cents(StrongestHz(Between(sound, 0.09, 0.112)), 1000), 600, 20);
  EXPECT_NEAR(StrongestHz(Between(sound, 0.22, 0.4)), 2000, 1);
  EXPECT_EQ(rig.Sounding().size(), 1u);
}

TEST(SamplerVoice, UnisonCopiesAreTunedAndPannedAndChannelsBendAlone) {
  SamplerRig rig({ToneZone(1000)});
  rig.settings.unison = {.enabled = true, .detune = {-0.5f, 0.5f}, .pan = {-1, 1}, .gain = {1, 1}};
  rig.On(60, 1, 2);
  rig.layer->SetChannelExpression(3, {.bend = 1});
  rig.layer->SetChannelExpression(2, {.bend = 0.125f});
  const auto sound = rig.Render(0.3);
  EXPECT_NEAR(Cents(StrongestHz(sound.left), 1000), 0, 0.5);
  EXPECT_NEAR(Cents(StrongestHz(sound.right), 1000), 1200, 3);
  EXPECT_NEAR(Amplitude(sound.left, 1000), kToneLevel, 0.003);
}

// The copies of a unison start scattered over the first 1024 frames, short articulations nearer the start. The copies
// after the first drift a little in pitch.
TEST(SamplerVoice, UnisonCopiesStartApart) {
  const struct {
    Articulation articulation;
    std::array<double, 5> starts;
  } cases[] = {{Articulation::Long, {31, 782, 509, 236, 987}},
               {Articulation::Staccato, {7, 195, 127, 59, 246}},
               {Articulation::Accent, {15, 391, 254, 118, 493}}};
  for (const auto& c : cases) {
    SamplerRig rig({ToneZone(1000)});
    rig.settings.unison = {.enabled = true, .gain = {1, 1, 1, 1, 1}};
    rig.orchestra.articulation = static_cast<int>(c.articulation);
    rig.On(60);
    rig.Render(0);
    for (int copy = 0; copy < 5; ++copy)
      EXPECT_NEAR(rig.readouts.voices[copy].position.Get() - 64, c.starts[copy], 0.2) << copy;
    EXPECT_EQ(rig.readouts.voices[5].zone, -1);
  }
}

// A new rate leaves a sounding voice playing at its pitch, with its envelope where it was; the same rate again silences
// the layer, as does a rate that is not known.
TEST(SamplerVoice, ARateChangeKeepsTheNotesAtTheirPitchAndTheSameRateSilences) {
  const double rates[] = {kRate * 2, 44100};
  for (const double rate : rates) {
    SamplerRig rig({ToneZone(1000, 4)});
    rig.Play(72, 0.05);
    rig.layer->SetSampleRate(rate);
    EXPECT_EQ(rig.readouts.voices[0].zone, 0) << rate;
    const Signal left = rig.Render(0.5).left;  // 0.5 s at the tests' rate is more at a higher one
    EXPECT_NEAR(Cents(StrongestHz(left, rate), 1000), 1200, 1) << rate;
    EXPECT_NEAR(Amplitude(left, 2000, rate), kToneLevel, 0.01) << rate;
  }
  for (const double rate : {kRate, 0.0}) {
    SamplerRig rig({ToneZone(1000, 4)});
    rig.Play(72, 0.05);
    rig.layer->SetSampleRate(rate);
    EXPECT_EQ(rig.readouts.voices[0].zone, -1) << rate;
  }
}

// Switched off, the layer only stops rendering: a held note goes on from where it stood when the layer comes back,
// and a key let go meanwhile has let its note go.
TEST(SamplerVoice, SwitchedOffTheLayerPausesItsNotes) {
  SamplerRig rig({ToneZone(1000, 4)});
  rig.On(60);
  rig.On(72);
  const Signal before = rig.Render(0.2).left;
  const double position = rig.readouts.voices[0].position.Get();

  rig.settings.enabled = false;
  EXPECT_EQ(Peak(rig.Render(0.2).left), 0);
  rig.Off(72);
  rig.Render(0.2);
  EXPECT_EQ(rig.readouts.voices[0].position.Get(), position);

  rig.settings.enabled = true;
  const Signal after = rig.Render(1.5).left;
  EXPECT_NEAR(Peak(Between(after, 0, 0.1)), Peak(Between(before, 0.1, 0.2)), 0.02);
  EXPECT_NEAR(Amplitude(Between(after, 1, 1.5), 1000), kToneLevel, 0.01);
  EXPECT_LT(Amplitude(Between(after, 1, 1.5), 2000), 0.001);
}

TEST(SamplerBus, StringsRingInSympathyWithHeldKeys) {
  // Silent but for one click.
  SamplerRig rig({ZoneOf(Impulse(48000, 1000))});
  rig.content.Edit([](Instrument& instrument) { instrument.zones[0].rootKey = 57; });
  rig.orchestra.sympathetic = 1;
  rig.orchestra.busHighPassHz = 100;
  rig.Render(0);
  EXPECT_NEAR(PitchHz(Between(rig.Play(57, 0.3), 0.1, 0.3)), 220, 2);
  rig.orchestra.sympatheticPedal = true;
  rig.layer->Reset();
  EXPECT_LT(LargestStep(Between(rig.Play(57, 0.3), 0.1, 0.3)), 1e-6);
}

// One click, then what the strings make of it with these keys held in each chunk.
Signal StringsAfterAClick(const std::vector<std::bitset<kSamplerKeys>>& keysByChunk) {
  auto strings = std::make_unique<SympatheticResonance>();
  Signal left(keysByChunk.size() * 64), right(left.size());
  left[0] = right[0] = 1;
  for (std::size_t chunk = 0; chunk < keysByChunk.size(); ++chunk)
    strings->Process(keysByChunk[chunk], 1, kRate, {&left[chunk * 64], &right[chunk * 64], 64});
  return left;
}

TEST(SamplerBus, TheFourLowestKeysRingAndARetunedStringAloneStartsAfresh) {
  const auto held = [](std::initializer_list<int> keys, int chunks = 200) {
    std::bitset<kSamplerKeys> set;
    for (const int key : keys) set.set(key);
    return std::vector(chunks, set);
  };
  const auto then = [](std::vector<std::bitset<kSamplerKeys>> first,
                       const std::vector<std::bitset<kSamplerKeys>>& rest) {
    std::ranges::copy(rest, first.begin() + static_cast<std::ptrdiff_t>(first.size() - rest.size()));
    return first;
  };
  const Signal four = StringsAfterAClick(held({48, 52, 55, 59}));
  EXPECT_EQ(StringsAfterAClick(held({48, 52, 55, 59, 62})), four);
  EXPECT_NE(StringsAfterAClick(held({48, 52, 55, 62})), four);

  // Halfway, 59 is let go and 62 taken: the string that 62 takes over starts silent, the other three ring on.
  const Signal moved = StringsAfterAClick(then(held({48, 52, 55, 59}), held({48, 52, 55, 62}, 100)));
  const Signal three = StringsAfterAClick(then(held({48, 52, 55, 59}), held({48, 52, 55}, 100)));
  EXPECT_EQ(moved, three);
  EXPECT_GT(Peak(Between(three, 150 * 64 / kRate, 200 * 64 / kRate)), 1e-3);
}

TEST(SamplerBus, TheRoomDelaysTheLayerAndKeepsItAwakeUntilItsLastEcho) {
  SamplerRig rig({ZoneOf(Impulse(2000, 1031))});
  Signal room = Impulse(50000);
  room[48000] = 1;
  rig.impulse.Load(std::make_shared<ImpulseResponse>(ImpulseResponse{room, {}, kRate}));
  rig.orchestra.impulseResponseOn = true;
  rig.orchestra.impulseResponseMix = 0.5f;
  rig.Render(0);
  EXPECT_EQ(rig.layer->Latency(), 512);
  const Signal sound = rig.Play(60, 2);
  EXPECT_EQ(FirstSound(sound, 0.1), 1000 + 512);
  EXPECT_GT(Peak(Between(sound, 1, 1.1)), 0.01);
  rig.Render(2.5);
  EXPECT_TRUE(rig.layer->IsAtRest());
}

TEST(SamplerBus, ALoudLayerIsBentUnderFullScaleAndTheRestPasses) {
  const auto play = [](float gain) {
    SamplerRig rig({ToneZoneWith([gain](Zone& zone) { zone.gain = gain; })});
    rig.On(60);
    return rig.Render(0.3).left;
  };
  const auto loudest = [](const Signal& signal) {
    return std::abs(*std::ranges::max_element(signal, {}, [](float x) { return std::abs(x); }));
  };
  const Signal quiet = play(1);
  // Peaks of 0.97 and of 9.7: the knee lies at 0.9.
  for (const float peak : {0.97f, 9.7f}) {
    const float gain = peak / loudest(quiet);
    const Signal loud = play(gain);
    for (std::size_t i = 0; i < loud.size(); ++i) {
      if (peak < 1 && std::abs(loud[i]) < 0.85f) {
        EXPECT_NEAR(loud[i], gain * quiet[i], 0.005) << i;  // The output stage settles a little differently.
      }
    }
    EXPECT_LT(loudest(loud), peak < 1 ? 0.965f : 1.01f);  // 1.01: what the output stage adds after the bend.
    EXPECT_GT(loudest(loud), 0.95f);
  }
}

TEST(SamplerVoice, AbsurdZonesStayFinite) {
  for (const float bad : {NAN, INFINITY, -INFINITY, 1e30f, -1e30f}) {
    for (const int frames : {1, 3, 5, 70, 5000}) {
      Zone zone = ZoneOf(WhiteNoise(frames));
      zone.sampleRate = zone.tuneCents = zone.pitchKeyTrackCents = zone.widthPercent = zone.ampKeyTrackDb = bad;
      zone.attackMs = zone.releaseMs = zone.cutoffHz = zone.driveDb = zone.filterRandomCents = bad;
      zone.lfos[0] = {bad, bad, bad, bad, bad, bad, bad};
      zone.eq[0] = {bad, bad, bad};
      zone.filterType = zone.loopMode = 1;
      zone.sampleStart = frames == 70 ? INT32_MAX : 0;
      zone.loopEnd = zone.loopCrossfadeFrames = zone.offsetRandomFrames = INT32_MAX;
      SamplerRig rig({zone});
      rig.settings.timeStretch = frames == 5 ? 2 : 1;
      for (const int key : {0, 60, 255}) {
        EXPECT_TRUE(AllFinite(rig.Play(key, 0.01))) << bad << ' ' << frames;
        rig.Off(key);
      }
    }
  }
}

// A voice's envelope gives the same levels in chunks of any length, a sustain at the peak included, which is
// reached a sample after the attack: a chunk may end on that sample.
TEST(SamplerVoice, AmplitudeEnvelopeChunksGiveTheSameLevels) {
  for (const float sustain : {0.9995f, 0.5f, 0.f}) {
    SamplerRig rig;
    rig.settings.env = {.attackMs = 0.5f, .decayMs = 20, .sustain = sustain};
    SamplerContext context(*rig.params, rig.content);
    context.sampleRate = kRate;
    const Zone zone = ToneZone(1000);
    std::vector<float> levels[2];
    for (const int chunk : {64, 1}) {
      SamplerAmpEnvelope envelope(context);
      OnePoleEcho echo;
      envelope.Prepare(kRate);
      envelope.Start(zone, {}, 60);
      std::vector<float>& rendered = levels[chunk == 1];
      rendered.resize(9600);
      for (std::size_t at = 0; at < rendered.size(); at += chunk)
        envelope.Render(std::span(rendered).subspan(at, chunk), echo);
    }
    EXPECT_EQ(levels[0], levels[1]) << sustain;
    EXPECT_EQ(levels[0].back(), sustain);
  }
}

TEST(SamplerVoice, EnvelopeChunksStepAsSingleSamples) {
  const OnePoleEnvelope::Shape shapes[] = {
      {.attack = 0.3f, .decay = 0.05f, .release = 0.2f, .sustain = 0.6f},
      {.delaySamples = 70, .holdSamples = 5, .attack = 0.01f, .decay = 0.002f, .release = 0.01f, .sustain = 0.25f},
      {.attack = 1e-7f, .decay = 0.5f, .release = 1e-7f, .sustain = 0.9995f},  // Stalls, and a sustain at the peak.
      {.attack = 1, .decay = 1, .release = 1, .sustain = 0},
  };
  for (const auto& shape : shapes) {
    for (const int chunk : {1, 7, 64}) {
      OnePoleEnvelope chunked, stepped;
      chunked.Start(shape);
      stepped.Start(shape);
      std::vector<float> levels(chunk);
      for (int sample = 0; sample < 6000; sample += chunk) {
        if (sample >= 3000 && sample < 3000 + chunk) chunked.Release(), stepped.Release();
        chunked.Render(levels);
        for (int i = 0; i < chunk; ++i) {
          stepped.Advance(1);
          ASSERT_EQ(std::bit_cast<std::uint32_t>(levels[i]), std::bit_cast<std::uint32_t>(stepped.Level()))
              << shape.attack << " chunk " << chunk << " sample " << sample + i;
        }
        ASSERT_EQ(chunked.Stage(), stepped.Stage());
      }
    }
  }
}

// Envelopes that render in turn through one echo each give their own levels, whether they stand where the one before
// them stood or differ from it in one thing only.
TEST(SamplerVoice, AnEnvelopeEchoesOnlyATwin) {
  const OnePoleEnvelope::Shape base{
      .delaySamples = 3, .holdSamples = 20, .attack = 0.02f, .decay = 0.01f, .release = 0.05f, .sustain = 0.5f};
  const auto with = [&](auto change) {
    OnePoleEnvelope::Shape shape = base;
    change(shape);
    return shape;
  };
  const OnePoleEnvelope::Shape others[] = {
      base,
      with([](auto& shape) { ++shape.delaySamples; }),
      with([](auto& shape) { ++shape.holdSamples; }),
      with([](auto& shape) { shape.attack = std::nextafter(shape.attack, 1.f); }),
      with([](auto& shape) { shape.decay = std::nextafter(shape.decay, 1.f); }),
      with([](auto& shape) { shape.release = std::nextafter(shape.release, 1.f); }),
      with([](auto& shape) { shape.sustain = std::nextafter(shape.sustain, 1.f); }),
  };
  const auto bits = [](std::span<const float> levels) {
    std::vector<std::uint32_t> all;
    for (const float level : levels) all.push_back(std::bit_cast<std::uint32_t>(level));
    return all;
  };
  // The second starts as the first, or differs in its shape, in its place (a sample ahead), in its release or in the
  // length of its chunks.
  for (const auto& other : others) {
    for (const int lead : {0, 1}) {
      for (const bool released : {false, true}) {
        for (const int frames : {64, 63}) {
          OnePoleEcho echo;
          OnePoleEnvelope first, second, alone;
          first.Start(base);
          for (OnePoleEnvelope* envelope : {&second, &alone}) {
            envelope->Start(other);
            envelope->Advance(lead);
          }
          std::vector<float> levels(64), expected(frames);
          for (int chunk = 0; chunk < 40; ++chunk) {
            if (released && chunk == 20) second.Release(), alone.Release();
            echo.Render(first, levels);
            echo.Render(second, std::span(levels).first(frames));
            alone.Render(expected);
            ASSERT_EQ(bits(std::span(levels).first(frames)), bits(expected))
                << chunk << ' ' << lead << ' ' << released << ' ' << frames;
            ASSERT_EQ(second.Stage(), alone.Stage());
          }
        }
      }
    }
  }
}

TEST(SamplerVoice, TheRegionFollowsSettingsMovedUnderAHeldNote) {
  // Each moves only what lies beyond 0.2 s of a one-second zone.
  const std::function<void(SamplerSettings&)> changes[] = {
      [](SamplerSettings& settings) { settings.sampleEnd = 0.3f; },
      [](SamplerSettings& settings) {
        settings.loopMode = SamplerLoop::Forward, settings.loopStart = 0.4f, settings.loopEnd = 0.45f;
        settings.loopCrossfade = 0;
      },
  };
  const auto play = [](const std::function<void(SamplerSettings&)>& change, bool before) {
    SamplerRig rig({ToneZone(1000, 1)});
    rig.settings.loopCrossfade = 0;
    if (change && before) change(rig.settings);
    rig.On(60);
    Signal sound = rig.Render(0.1).left;
    if (change && !before) change(rig.settings);
    const Signal rest = rig.Render(0.9).left;
    sound.insert(sound.end(), rest.begin(), rest.end());
    return sound;
  };
  const Signal unchanged = play({}, false);
  for (const auto& change : changes) {
    const Signal moved = play(change, false);
    EXPECT_EQ(moved, play(change, true));
    EXPECT_NE(moved, unchanged);
  }

  // The same moves made in the zone, by an edit under the held note.
  const std::function<void(Zone&)> edits[] = {
      [](Zone& zone) { zone.sampleEnd = 14400; },
      [](Zone& zone) { zone.loopMode = 1, zone.loopStart = 19200, zone.loopEnd = 21600; },
  };
  const auto edited = [](const std::function<void(Zone&)>& edit, bool before) {
    Zone zone = ToneZone(1000, 1);
    if (before) edit(zone);
    SamplerRig rig({zone});
    rig.settings.loopCrossfade = 0;
    rig.On(60);
    Signal sound = rig.Render(0.1).left;
    if (!before) rig.content.Edit([&](Instrument& instrument) { edit(instrument.zones[0]); });
    const Signal rest = rig.Render(0.9).left;
    sound.insert(sound.end(), rest.begin(), rest.end());
    return sound;
  };
  for (const auto& edit : edits) {
    const Signal moved = edited(edit, false);
    EXPECT_EQ(moved, edited(edit, true));
    EXPECT_NE(moved, unchanged);
  }
}

TEST(SamplerVoice, AnLfoSwitchedOnUnderAHeldNoteIsHeard) {
  // The second LFO runs from the start at no depth, so that the voice runs its LFOs all along; the first is switched
  // on under the held note in both runs.
  const auto play = [](bool runningBefore) {
    Zone zone = ToneZone(1000, 1);
    if (runningBefore) zone.lfos[1] = {.rateHz = 3};
    SamplerRig rig({zone});
    rig.On(60);
    Signal sound = rig.Render(0.1).left;
    rig.content.Edit([](Instrument& instrument) {
      instrument.zones[0].lfos[0] = {.rateHz = 7, .pitchCents = 80, .volumeDb = -3, .panPercent = 40};
    });
    const Signal rest = rig.Render(0.4).left;
    sound.insert(sound.end(), rest.begin(), rest.end());
    return sound;
  };
  const Signal switched = play(false);
  EXPECT_EQ(switched, play(true));

  SamplerRig rig({ToneZone(1000, 1)});
  EXPECT_NE(switched, rig.Play(60, 0.5));
}

TEST(SamplerVoice, AFilterChosenUnderAHeldNoteComesInAndGoesOut) {
  // Once faded out again the voice sounds as if the filter had never been chosen.
  const auto play = [](bool filtered) {
    SamplerRig rig({ToneZone(4000, 2)});
    rig.settings.filterCutoffHz = 500;
    rig.On(60);
    std::vector<double> levels{Rms(rig.Render(0.2).left)};
    rig.settings.filterType = filtered ? 1 : 0;
    rig.Render(0.1);
    levels.push_back(Rms(rig.Render(0.2).left));
    rig.settings.filterType = 0;
    rig.Render(0.1);
    return std::pair{levels, rig.Render(0.2).left};
  };
  const auto [levels, after] = play(true);
  EXPECT_LT(levels[1], levels[0] / 10);
  const Signal dry = play(false).second;
  double most = 0;
  for (std::size_t i = 0; i < dry.size(); ++i) most = std::max(most, std::abs(static_cast<double>(after[i]) - dry[i]));
  EXPECT_LT(most, 1e-5);  // What is left is the output stage's own settling.
}

TEST(SamplerVoice, ALadderNoteSoundsTheSameAfterAResonantOne) {
  // A resonant ladder runs at twice the rate for the rest of its note; the note after it starts at the host rate again,
  // as it would on a fresh layer.
  const auto ladderZone = [](int key, float resonance) {
    return ToneZoneWith([&](Zone& zone) {
      zone.lowKey = zone.highKey = zone.rootKey = key;
      zone.filterType = 1;
      zone.ladderFilter = true;
      zone.cutoffHz = 1500;
      zone.resonance = resonance;
    });
  };
  const auto quietNote = [](SamplerRig& rig) {
    rig.On(60);
    const Signal sound = rig.Render(0.2).left;
    rig.Off(60);
    rig.Render(0.5);
    return sound;
  };
  SamplerRig played({ladderZone(48, 0.9f), ladderZone(60, 0)});
  played.Play(48, 0.2);
  played.Off(48);
  played.Render(1);
  ASSERT_EQ(played.Sounding(0), Zones{});
  const Signal afterResonant = quietNote(played);

  SamplerRig fresh({ladderZone(48, 0.9f), ladderZone(60, 0)});
  EXPECT_LT(LargestDifference(afterResonant, quietNote(fresh)), 1e-6);
}

TEST(SamplerVoice, ALadderDoublesItsRateOnceItsFeedbackPasses1Point2AndStaysSo) {
  // The feedback that doubles it is 1.2: an undriven resonance reaches it between 0.165 and 0.17, one driven by
  // 20 dB, which raises the feedback by two thirds, between 0.08 and 0.1. A doubled ladder stays so when the
  // resonance falls back to 0, and so no longer plays as one that never went up.
  const struct {
    float resonance, driveDb;
    bool doubles;
  } cases[] = {{0.165f, 0, false}, {0.17f, 0, true}, {0.31f, 0, true}, {0.08f, 20, false}, {0.1f, 20, true}};
  for (const auto& c : cases) {
    const auto afterwards = [&](float resonance) {
      SamplerRig rig({ToneZoneWith([&](Zone& zone) {
        zone.filterType = 1;
        zone.ladderFilter = true;
        zone.cutoffHz = 1000;
        zone.driveDb = c.driveDb;
      })});
      rig.settings.filterResonance = resonance;
      rig.Render(0.2);
      rig.On(60);
      rig.Render(0.3);
      rig.settings.filterResonance = 0;
      rig.Render(0.5);
      return rig.Render(0.1).left;
    };
    const double difference = LargestDifference(afterwards(c.resonance), afterwards(0));
    EXPECT_EQ(difference > 1e-3, c.doubles) << c.resonance << " at " << c.driveDb << " dB: " << difference;
  }
}

TEST(SamplerVoice, AFilterFedASampleThatIsNoNumberIsSilentForThatSampleAloneAndOnItsOwnSide) {
  // A sample's frames are numbers once loaded, so one that is none is fed to the filter itself, mid-chunk and on the
  // left only. The left is silent for that sample and from the next plays as a filter started from rest, at twice the
  // rate as well; the right hears none of it.
  constexpr int kChunk = 64, kChunks = 40, kBad = 10 * kChunk + 29;
  const struct {
    const char* name;
    std::function<void(Zone&)> change;
  } cases[] = {
      {"state-variable", [](Zone&) {}},
      {"two stages", [](Zone& zone) { zone.twoStageFilter = true; }},
      {"driven, at twice the rate", [](Zone& zone) { zone.driveDb = 6; }},
      {"ladder", [](Zone& zone) { zone.ladderFilter = true; }},
      {"ladder at twice the rate", [](Zone& zone) { zone.ladderFilter = true, zone.resonance = 0.5f; }},
  };
  const TestParams params;
  SamplerContent content;
  SamplerContext context(params, content);
  context.sampleRate = kRate;
  const SamplerChunk chunk;
  const std::vector<float> levels(kChunk, 1);
  const Signal left = Sine(1000, kChunks * kChunk, kToneLevel), right = Sine(1500, kChunks * kChunk, kToneLevel);
  for (const auto& c : cases) {
    Zone zone;
    zone.filterType = 1;
    zone.cutoffHz = 4000;
    zone.resonance = 0.1f;
    c.change(zone);
    // From `start` on, in chunks that begin there.
    const auto filtered = [&](int start, bool spoilt) {
      Signal l(left.begin() + start, left.end()), r(right.begin() + start, right.end());
      if (spoilt) l[kBad - start] = NAN;
      SamplerFilter filter(context);
      filter.Start();
      for (int at = 0; at < std::ssize(l); at += kChunk) {
        const int frames = std::min<int>(kChunk, std::ssize(l) - at);
        filter.Advance(zone, chunk, 0, frames);
        filter.Process(std::span(levels).first(frames), {&l[at], &r[at], frames});
      }
      return std::pair{l, r};
    };
    const auto [cleanLeft, cleanRight] = filtered(0, false);
    const auto [spoiltLeft, spoiltRight] = filtered(0, true);
    const Signal fromRest = filtered(kBad + 1, false).first;
    EXPECT_EQ(spoiltRight, cleanRight) << c.name;
    EXPECT_TRUE(std::equal(cleanLeft.begin(), cleanLeft.begin() + kBad, spoiltLeft.begin())) << c.name;
    EXPECT_EQ(spoiltLeft[kBad], 0) << c.name;
    EXPECT_TRUE(std::equal(fromRest.begin(), fromRest.end(), spoiltLeft.begin() + kBad + 1)) << c.name;
    EXPECT_GT(Peak(Signal(fromRest.begin(), fromRest.begin() + kChunk)), 0.05) << c.name;
  }
}

// A voice keeps its modulation while nothing it reads moves. Every input moved under a held note is heard as it is
// by a voice that works its modulation out every chunk, as it does when the settings are rewritten before each chunk.
// The second unison copy drifts, and so works it out every chunk in both; a second zone beside the first bends by a
// range of its own.
TEST(SamplerVoice, ModulationMovedUnderAHeldNoteSoundsAsWorkedOutEachChunk) {
  using Move = std::function<void(SamplerRig&)>;
  const std::pair<const char*, Move> moves[] = {
      {"a setting", [](SamplerRig& rig) { rig.settings.fineCents = 30, ++rig.params->mappedRevision; }},
      {"an offset", [](SamplerRig& rig) { rig.settings.pan = 0.4f, ++rig.params->offsetsRevision; }},
      {"a controller", [](SamplerRig& rig) { rig.layer->SetControllerValue(7, 20); }},
      {"the wheel", [](SamplerRig& rig) { rig.params->performance.modWheel = 0.6f; }},
      {"the wheel back", [](SamplerRig& rig) { rig.params->performance.modWheel = 0; }},
      {"the bend up, which moves only the zone with its own range",
       [](SamplerRig& rig) { rig.params->performance.pitchBend = 0.25f; }},
      {"the bend down", [](SamplerRig& rig) { rig.params->performance.pitchBend = -0.25f; }},
      {"the pressure", [](SamplerRig& rig) { rig.params->performance.aftertouch = 0.8f; }},
      {"the soft pedal", [](SamplerRig& rig) { rig.layer->SetSoftPedal(true); }},
      {"the note's expression",
       [](SamplerRig& rig) { rig.layer->SetChannelExpression(2, {.bend = 0.05f, .pressure = 0.5f, .slide = 0.8f}); }},
      {"the note's bend range", [](SamplerRig& rig) { rig.params->performance.mpeBendRange[1] = 12; }},
      {"the note's expression back", [](SamplerRig& rig) { rig.layer->SetChannelExpression(2, {}); }},
      {"an edit of the zone",
       [](SamplerRig& rig) { rig.content.Edit([](Instrument& instrument) { instrument.zones[0].pan = -30; }); }},
      {"an LFO switched on",
       [](SamplerRig& rig) {
         rig.content.Edit(
             [](Instrument& instrument) { instrument.zones[0].lfos[0] = {.rateHz = 6, .pitchCents = 40}; });
       }},
      {"the LFO switched off",
       [](SamplerRig& rig) { rig.content.Edit([](Instrument& instrument) { instrument.zones[0].lfos[0] = {}; }); }},
      {"the sample rate", [](SamplerRig& rig) { rig.layer->SetSampleRate(kRate / 2); }},
      {"a legato note", [](SamplerRig& rig) { rig.On(64, 1, 2); }},
      {"the release", [](SamplerRig& rig) { rig.Off(64, 2), rig.Off(60, 2); }},
      {"a new note, no longer legato",
       [](SamplerRig& rig) {
         rig.orchestra.legatoMode = 0, ++rig.params->mappedRevision;
         rig.On(67, 1, 2);
       }},
      {"notes enough to steal its voices",
       [](SamplerRig& rig) {
         for (int key = 40; key < 57; ++key) rig.On(key, 1, 2);
       }},
  };
  const auto play = [&moves](bool rewrittenEachChunk) {
    Zone zone = ToneZone(1000, 10);
    zone.controllerModulations.Add({7, ControllerTarget::PitchCents, 300});
    zone.modWheelVolumeDb = -6;
    zone.filterType = 1;
    zone.cutoffHz = 3000;
    zone.pitchEnvelope = {.decayMs = 150, .sustain = 0.5f, .releaseMs = 200, .depthCents = -200};
    zone.filterEnvelope = {.decayMs = 100, .sustain = 0.3f, .releaseMs = 100, .depthCents = 1200};
    zone.releaseMs = 300;
    Zone ownBend = zone;
    ownBend.ownBendRange = true;
    ownBend.bendUpCents = 150;
    ownBend.rrGroup = 1;  // Played beside the first, not in turn with it.
    SamplerRig rig({zone, ownBend});
    rig.settings.bendUpSemitones = 0;
    rig.settings.unison = {.enabled = true, .detune = {-0.1f, 0.1f}, .pan = {-0.5f, 0.5f}, .gain = {1, 1}};
    rig.orchestra.mpeMode = true;
    rig.orchestra.pitchBendSmoothMs = 5;
    rig.orchestra.aftertouchToFilter = 0.5f;
    rig.orchestra.aftertouchToVolume = 0;
    rig.orchestra.vibratoFromModWheel = 0.5f;
    rig.orchestra.legatoMode = 2;
    rig.orchestra.legatoMs = 100;
    const auto render = [&] {
      Signal sound;
      for (int chunk = 0; chunk < 300; ++chunk) {
        if (rewrittenEachChunk) ++rig.params->mappedRevision, ++rig.params->offsetsRevision;
        const SamplerRig::Output output = rig.Render(0);
        sound.insert(sound.end(), output.left.begin(), output.left.end());
        sound.insert(sound.end(), output.right.begin(), output.right.end());
      }
      return sound;
    };
    rig.On(60, 1, 2);
    std::vector<Signal> sounds{render()};
    for (const auto& move : moves) {
      move.second(rig);
      sounds.push_back(render());
    }
    return sounds;
  };
  const std::vector<Signal> resting = play(false), working = play(true);
  EXPECT_EQ(resting[0], working[0]) << "the envelopes' decay";
  for (std::size_t i = 0; i < std::size(moves); ++i) EXPECT_EQ(resting[i + 1], working[i + 1]) << moves[i].first;
}

// A voice whose zone an edit takes away has stopped, and what it was playing fades out over 12 ms instead of ending
// with a click.
TEST(SamplerVoice, ANoteWhoseZoneIsTakenAwayFadesOut) {
  SamplerRig rig({ToneZone(100, 2)});
  rig.On(60);
  Signal sound = rig.Render(0.1).left;
  rig.content.Edit([](Instrument& instrument) { instrument.zones.clear(); });
  const Signal after = rig.Render(0.05).left;
  EXPECT_EQ(rig.Sounding(0), Zones{});
  sound.insert(sound.end(), after.begin(), after.end());
  EXPECT_GT(Peak(Between(after, 0, 0.004)), 0.05);
  EXPECT_LT(Peak(Between(after, 0.02, 0.05)), 0.005);  // The bus's DC blocker settles.
  EXPECT_LT(LargestStep(Between(sound, 0.05, 0.15)), 0.01);
}

}  // namespace
}  // namespace test
