/*
 * Checks how modulation routes become sums that a voice reads per destination slot, and how those
 * sums then move volume, wavetable position and envelope triggers. A test sets up a VoiceRig,
 * writes sources and routes into its params, starts a note, renders a stretch and reads the slot
 * back with Sum or measures the gain. Settings are written in place between renders, so the order
 * of note, edit and render is part of what is tested. AddRoute raises the route revision itself;
 * code that changes the list directly raises it by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <vector>

#include "engine/voice/mod_slots.h"
#include "engine/voice/route_slots.h"
#include "model/shapes/lfo_shape.h"
#include "voice_rig.h"

namespace test {
namespace {

using namespace kvnode;
using enum ModSourceId;

// The destination that stands in for all the others where the test is about sources or routes.
// Slots of one kind lie side by side per oscillator, counted from 0, so the third oscillator's pan
// is at offset 2.
constexpr ModDestId kProbe = ModDestId::Osc3Pan;
constexpr int kProbeSlot = slot::kOscPan + 2;

// A multiset keeps duplicates, so two destinations sharing a slot count as 2 and a slot that none
// maps to counts as 0; both fail. Slot 0 must stay unused by every destination.
TEST(VoiceMatrix, EverySlotHasExactlyOneDestination) {
  std::multiset<int> slots;
  for (int id = 0; id < kNumModDests; ++id) slots.insert(ModDestToEngineSlot(static_cast<ModDestId>(id)));
  for (int slot = 1; slot < slot::kCount; ++slot) EXPECT_EQ(slots.count(slot), 1u) << slot;
  EXPECT_EQ(slots.count(0), 0u);
}

TEST(VoiceMatrix, EverySourceReachesTheVoice) {
  VoiceRig rig;
  TestParams& params = rig.params;
  PerformanceState& live = params.performance;
  live.modWheel = live.aftertouch = live.pitchBend = live.mpeSlide = live.chaosValue = live.beatPhaseAtBlockStart =
      0.3f;
  live.arpModValues.fill(0.3f);
  live.audioIn = {1, 1, 1, 1, 1, 1, 1, 1, {1, 1, 1, 1}};
  for (auto& random : live.random) random.value = 0.3f;
  for (auto& macro : params.macro) macro.value = 0.3f;
  for (auto& morph : params.xmorph) morph = {.value = 0.3f, .on = true};
  for (auto& lfo : params.lfo) lfo.shape = LfoShape::Square;
  // Replaces the rig's release of 1 ms. The sum is read 3 ms after the note-off, when a voice with
  // so short a release would already have faded out.
  for (auto& env : params.env) env.releaseSec = 1;

  rig.Voice(1).NoteOn(40, 1);
  for (int source = 1; source < kNumModSources; ++source) {
    // Emptying the list makes AddRoute write to the first place again, so each source is heard
    // alone and cannot hide behind the one before it.
    params.routes.count = 0;
    rig.AddRoute(ModSourceFromIndex(source), kProbe, 1);
    rig.Voice().NoteOn(65, 0.5f);
    rig.Render(0.003);
    rig.Voice().NoteOff(0.4f);
    rig.Render(0.003);
    EXPECT_NE(rig.Sum(kProbeSlot), 0) << ModSourceName(ModSourceFromIndex(source));
  }
}

// Each case gives the sum that one route must produce for key 67 at velocity 0.75. Velocity at
// amount 0.5 gives 0.375, and the key counts from 60, so it gives 7 / 67. A bipolar route takes
// 0.5 off velocity and leaves 0.25, but does not shift the key, which is signed already. Depth
// adds to the amount and the total stops at 1: 0.8 + 0.5 still gives 0.75.
TEST(VoiceMatrix, RoutesShapeAndScaleTheirSources) {
  const struct {
    const char* name;
    ModRoute route;
    void (*setUp)(TestParams&);
    float sum;
  } cases[] = {
      {"velocity", {Velocity, kProbe, 0.5f}, nullptr, 0.375f},
      {"key", {Keytrack, kProbe, 1}, nullptr, 7 / 67.0f},
      {"pitch class", {OctaveNote, kProbe, 1}, nullptr, 7 / 12.0f},
      {"bipolar", {Velocity, kProbe, 1, true}, nullptr, 0.25f},
      {"already bipolar", {Keytrack, kProbe, 1, true}, nullptr, 7 / 67.0f},
      {"curve", {Velocity, kProbe, 1, false, 1}, nullptr, 0.082f},
      {"depth alone",
       {.source = Velocity, .destination = kProbe, .depthSource = Expression, .depthAmount = 0.5f},
       nullptr,
       0.375f},
      {"depth limited",
       {.source = Velocity, .destination = kProbe, .amount = 0.8f, .depthSource = Expression, .depthAmount = 0.5f},
       nullptr,
       0.75f},
      {"disabled", {.source = Velocity, .destination = kProbe, .amount = 1, .disabled = true}, nullptr, 0},
      {"envelope mix, centred", {Env2, kProbe, 1, true}, [](TestParams& p) { p.env[1].mix = 0.5f; }, 0.25f},
      {"global envelope",
       {Env5, kProbe, 1},
       [](TestParams& p) {
         // A bipolar envelope spans -1 to 1, so the global value of 0.25 arrives as 2 * 0.25 - 1 =
         // -0.5.
         p.env[4].global = p.env[4].bipolar = true;
         p.performance.globalEnvValue[4] = 0.25f;
       },
       -0.5f},
      {"bipolar macro", {Macro2, kProbe, 1}, [](TestParams& p) { p.macro[1].bipolar = true; }, -1},
  };
  for (const auto& c : cases) {
    VoiceRig rig;
    if (c.setUp) c.setUp(rig.params);
    // The added route is a placeholder: assigning through the returned reference replaces all of
    // its fields, including those AddRoute has no argument for.
    rig.AddRoute(Off, kProbe, 0) = c.route;
    rig.Voice(10).NoteOn(67, 0.75f);
    // A second voice with another key and velocity shows that sums are kept per voice. Were its
    // velocity of 0.1 used for voice 10, the first case would give 0.05 instead of 0.375.
    rig.Voice(11).NoteOn(30, 0.1f);
    rig.Render(0.01);
    EXPECT_NEAR(rig.Sum(kProbeSlot, 10), c.sum, 0.002) << c.name;
  }
}

// What the matrix holds that the voice cannot render is passed over without a trace, routes to one destination add
// up, and of the usable routes only the first 96 in the list are rendered. The probe hears velocity 0.75.
TEST(VoiceMatrix, RoutesTheVoiceCannotRenderArePassedOverAndOnlyTheFirst96Count) {
  const auto toProbe = [](float amount) { return ModRoute{Velocity, kProbe, amount}; };
  const auto unknownSource = [&] {
    ModRoute route = toProbe(1);
    route.source = static_cast<ModSourceId>(kNumModSources + 3);
    return Checked(route);
  };
  const auto unknownDestination = [&] {
    ModRoute route = toProbe(1);
    route.destination = static_cast<ModDestId>(kNumModDests + 3);
    return Checked(route);
  };
  // A bad depth source costs the route its depth but not its amount, so 0.5 * 0.75 = 0.375
  // remains. A bad main source or destination silences the whole route.
  const auto depthFromNowhere = [&] {
    ModRoute route = toProbe(0.5f);
    route.depthSource = static_cast<ModSourceId>(kNumModSources);
    route.depthAmount = 1;
    return Checked(route);
  };
  const auto amountNotANumber = [&] {
    ModRoute route = toProbe(1);
    route.amount = std::numeric_limits<float>::quiet_NaN();
    return Checked(route);
  };
  // The repeated route must reach 1.5, which shows that duplicates are neither merged nor the sum
  // held to 1.
  const struct {
    const char* name;
    std::vector<ModRoute> routes;
    float sum;
  } cases[] = {
      {"full amount", {toProbe(1)}, 0.75f},
      {"full negative amount", {toProbe(-1)}, -0.75f},
      {"the same route twice", {toProbe(1), toProbe(1)}, 1.5f},
      {"beside a destination the voice leaves to the engine", {{Velocity, ModDestId::Pan, 1}, toProbe(0.5f)}, 0.375f},
      {"no source", {{Off, kProbe, 1}}, 0},
      {"a source past the list", {unknownSource()}, 0},
      {"a destination past the list", {unknownDestination(), toProbe(0.5f)}, 0.375f},
      {"a depth source past the list", {depthFromNowhere()}, 0.375f},
      {"an amount that is no number", {amountNotANumber()}, 0},
  };
  for (const auto& c : cases) {
    VoiceRig rig;
    for (const ModRoute& route : c.routes) rig.AddRoute(Off, kProbe, 0) = route;
    rig.Voice().NoteOn(60, 0.75f);
    rig.Render(0.005);
    EXPECT_NEAR(rig.Sum(kProbeSlot), c.sum, 1e-6) << c.name;
  }

  // Routes that do nothing do not count towards the 96: ten of them, 95 usable ones elsewhere, then five to the probe.
  VoiceRig rig;
  for (int i = 0; i < 10; ++i) rig.AddRoute(Velocity, kProbe, 0);
  for (int i = 0; i < 95; ++i) rig.AddRoute(Velocity, ModDestId::Osc1Pan, 0.01f);
  for (int i = 0; i < 5; ++i) rig.AddRoute(Velocity, kProbe, 0.2f);
  rig.Voice().NoteOn(60, 0.75f);
  rig.Render(0.005);
  // The 95 pan routes leave room for one probe route: 0.2 * 0.75 = 0.15. Counting the ten idle
  // routes would leave no room and give 0, and rendering all five would give 0.75.
  EXPECT_NEAR(rig.Sum(kProbeSlot), 0.15f, 1e-6);
  EXPECT_NEAR(rig.Sum(slot::kOscPan), 95 * 0.0075f, 1e-4);
}

TEST(VoiceMatrix, SmoothingSparesANewNoteAndSurvivesAnEdit) {
  VoiceRig rig;
  // The argument is a share per sample, here for a time constant of 10 ms.
  rig.loop.SetModSmoothing(1 / (0.01f * kRate));
  rig.params.performance.modWheel = 1;
  rig.AddRoute(ModWheel, kProbe, 1);
  rig.Voice().NoteOn(60, 1);
  // Read before anything is rendered: a new note takes its sums at full value instead of gliding
  // up to them.
  EXPECT_EQ(rig.Sum(kProbeSlot), 1);

  rig.params.routes.routes[0].amount = 0.5f;
  ++rig.params.routes.revision;
  rig.Render(0.01);
  // One time constant after the amount fell from 1 to 0.5, 1 / e of the way is left, so the sum is
  // near 0.684. A restart on the edit would show 0.5 at once.
  EXPECT_NEAR(rig.Sum(kProbeSlot), 0.5 + 0.5 / 2.718, 0.005);

  rig.params.routes.count = 0;
  ++rig.params.routes.revision;
  rig.Render(0.001);
  // A slot without routes reads exactly 0 at once. Had it kept gliding, about 0.62 would be left
  // after this millisecond.
  EXPECT_EQ(rig.Sum(kProbeSlot), 0);
}

// A destination whose routes are taken away and given back under a held note glides from nothing again, as one that
// never had them does, whether it is read once a chunk or followed sample by sample.
TEST(VoiceMatrix, ARouteTakenAwayAndGivenBackStartsFromNothing) {
  const struct {
    ModDestId destination;
    int slot;
  } cases[] = {{kProbe, kProbeSlot}, {ModDestId::Filter1Cutoff, slot::kFilterCutoff[0]}};
  for (const auto& c : cases) {
    const auto sumAfterRouting = [&](bool routedBefore) {
      VoiceRig rig;
      rig.loop.SetModSmoothing(1 / (0.01f * kRate));
      rig.params.performance.modWheel = 1;
      rig.AddRoute(ModWheel, ModDestId::Osc1Pan, 0.5f);
      if (routedBefore) rig.AddRoute(ModWheel, c.destination, 1);
      rig.Voice().NoteOn(60, 1);
      rig.Render(0.02);
      // Drops the tested route if there was one and keeps the pan route in first place. Both runs
      // raise the revision here, so they differ in nothing but whether the destination was routed
      // before.
      rig.params.routes.count = 1;
      ++rig.params.routes.revision;
      rig.Render(0.01);
      rig.AddRoute(ModWheel, c.destination, 1);
      ++rig.params.routes.revision;
      rig.Render(0.005);
      return rig.Sum(c.slot);
    };
    const float fresh = sumAfterRouting(false);
    // After 5 ms of a 10 ms time constant the sum is near 1 - exp(-0.5) = 0.39. The two bounds
    // make sure the comparison below happens in mid-glide, where a leftover from the earlier route
    // would show.
    EXPECT_GT(fresh, 0.1f) << c.slot;
    EXPECT_LT(fresh, 0.9f) << c.slot;
    EXPECT_EQ(sumAfterRouting(true), fresh) << c.slot;
  }
}

TEST(VoiceMatrix, VolumeFollowsAnLfoSampleBySampleInEachChannel) {
  const struct {
    bool stereoRoute;
    float lfoStereo;
  } cases[] = {{false, 0}, {true, 0}, {false, 0.5f}};
  for (const auto& c : cases) {
    VoiceRig rig;
    rig.ShowGain();
    rig.params.lfo[0].plain.rateHz = 20;
    rig.params.lfo[0].plain.stereo = c.lfoStereo;
    // The LFO moves the knob by 0.14 either way, from 0.7 to between 0.56 and 0.84. That is 0.8 to
    // 1.2 times its rest position, squared for the gain.
    rig.AddRoute(Lfo1, ModDestId::Amp, 0.14f).stereo = c.stereoRoute;
    rig.Voice().NoteOn(60, 1);
    rig.Render(0.05);
    // The 50 ms before this pass one cycle at 20 Hz; these 100 ms hold two whole ones, so both
    // extremes are in the signal.
    const VoiceChannels out = rig.Render(0.1);
    const Signal &left = out[kNoiseLeft], &right = out[kNoiseRight];
    // The knob stands at 0.7 of a square law.
    EXPECT_NEAR(Peak(left) / kVoiceGain, 1.2 * 1.2, 0.005);
    EXPECT_LT(LargestStep(left), 0.001);
    const bool opposed = c.stereoRoute || c.lfoStereo != 0;
    // Where the left channel peaks, the right is at its lowest if either the route is stereo or
    // the LFO's channels stand half a cycle apart.
    EXPECT_NEAR(right[PeakIndex(left)] / kVoiceGain, opposed ? 0.8 * 0.8 : 1.2 * 1.2, 0.005);
  }
}

// The volume has no smoothing of its own after the matrix: when its last route is switched off or taken away under a
// held note, the gain glides back as the routes' smoothing says rather than jumping there, and then rests where a
// voice that was never routed does.
TEST(VoiceMatrix, AVolumeThatLosesItsLastRouteGlidesBack) {
  // The gain over the last 10 ms with the route and the 100 ms after it went.
  const auto gain = [](bool routed, bool smoothed) {
    VoiceRig rig;
    rig.ShowGain();
    if (smoothed) rig.loop.SetModSmoothing(1 / (0.005f * kRate));
    rig.params.performance.modWheel = 1;
    if (routed) rig.AddRoute(ModWheel, ModDestId::Amp, 0.5f);
    rig.Voice().NoteOn(60, 1);
    rig.Render(0.04);
    Signal gain = rig.Gain(0.01);
    rig.params.routes.count = 0;
    ++rig.params.routes.revision;
    const Signal after = rig.Gain(0.1);
    // Both stretches are joined so that the moment the route goes lies inside the signal, at 10
    // ms, and LargestStep sees a jump there too.
    gain.insert(gain.end(), after.begin(), after.end());
    return gain;
  };
  constexpr double kGone = 0.01;
  const Signal unrouted = gain(false, true), released = gain(true, true);
  ASSERT_GT(Between(released, 0, kGone)[0] - unrouted[0], 0.2) << "the route sounds";
  EXPECT_LT(LargestStep(released), 0.01);
  EXPECT_GT(Between(released, kGone + 0.001, kGone + 0.002)[0] - unrouted[0], 0.1) << "still on its way";
  // 80 ms are 16 time constants of 5 ms. The comparison is exact, so the glide has to end on its
  // target and not merely come near it.
  EXPECT_EQ(Between(released, kGone + 0.08, kGone + 0.1)[0], unrouted.back());
  EXPECT_EQ(released.back(), unrouted.back());
  // Without smoothing the route goes at once.
  EXPECT_EQ(Between(gain(true, false), kGone, kGone + 0.001)[1], unrouted.back());
}

TEST(VoiceMatrix, AnLfoSweepsTheWavetablePositionWithinItsWindow) {
  const auto swing = [](float start, float end) {
    VoiceRig rig;
    rig.params.lfo[0].plain.rateHz = rig.params.lfo[0].modulated.rateHz = 10;
    rig.params.lfo[0].wtStart = start;
    rig.params.lfo[0].wtEnd = end;
    rig.AddRoute(Lfo1, ModDestId::Osc1WtPosition, 1);
    rig.Voice().NoteOn(60, 1);
    float low = 1e9f, high = -1e9f;
    for (int chunk = 0; chunk < 100; ++chunk) {
      // Renders exactly one chunk per pass, so no value the sum takes at a chunk's end is missed.
      rig.Render(static_cast<double>(kMaxVoiceChunk) / kRate);
      low = std::min(low, rig.Sum(slot::kOscWavePosition));
      high = std::max(high, rig.Sum(slot::kOscWavePosition));
    }
    return high - low;
  };
  const float full = swing(0, 1);
  // Without this, a position that never moved would pass the comparisons below, as every expected
  // swing is a share of this one.
  ASSERT_GT(full, 0.9f);
  EXPECT_NEAR(swing(0.25f, 0.5f), full / 4, 0.01f);
  // Narrowing the window shrinks the swing with it, down to none where its ends meet.
  for (const float width : {0.5f, 0.1f, 0.01f, 0.001f, 0.0f})
    EXPECT_NEAR(swing(0.5f, 0.5f + width), full * width, 1e-4f) << width;
}

TEST(VoiceMatrix, AnLfoStartsWhereItsTriggerModeSays) {
  // The phase is where the LFO stands as the note starts. A locked LFO keeps the running phase of
  // 0.6 even with retriggering on, and a one-shot starts from its own phase setting.
  const struct {
    const char* name;
    void (*setUp)(LfoSettings&);
    float phase;
  } cases[] = {
      {"free", [](LfoSettings&) {}, 0.6f},
      {"retriggered", [](LfoSettings& lfo) { lfo.retrig = true; }, 0},
      {"locked", [](LfoSettings& lfo) { lfo.retrig = lfo.locked = true; }, 0.6f},
      {"one-shot",
       [](LfoSettings& lfo) {
         lfo.oneShot = true;
         lfo.plain.phase = lfo.modulated.phase = 0.25f;
       },
       0.25f},
  };
  for (const auto& c : cases) {
    VoiceRig rig;
    LfoSettings& lfo = rig.params.lfo[2];
    lfo.shape = LfoShape::SawUp;
    lfo.plain.rateHz = 1;
    lfo.notePhase = 0.6f;
    c.setUp(lfo);
    rig.AddRoute(Lfo3, kProbe, 1);
    rig.Voice().NoteOn(60, 1);
    // A rising saw shows its phase as 2 * phase - 1, so 0.6 reads 0.2 before anything is rendered.
    // At 1 Hz, 0.1 s later it reads 0.4.
    EXPECT_NEAR(rig.Sum(kProbeSlot), 2 * c.phase - 1, 0.001) << c.name;
    rig.Render(0.1);
    EXPECT_NEAR(rig.Sum(kProbeSlot), 2 * (c.phase + 0.1f) - 1, 0.001) << c.name;
  }
}

TEST(VoiceMatrix, ARisingTriggerInputRestartsAnEnvelopeThatHasEnded) {
  VoiceRig rig;
  rig.ShowGain();
  rig.params.env[0].decaySec = 0.01f;
  rig.params.env[0].sustain = 0;
  rig.params.performance.modWheel = 1;
  rig.AddRoute(ModWheel, ModDestId::Env1Trigger, 1);
  rig.Voice().NoteOn(60, 1);
  rig.Render(0.02);
  const struct {
    float wheel;
    // The moves build on each other, starting from a wheel at 1. Staying high or falling to 0.2
    // does nothing, rising to 0.25 restarts the envelope, and going on to 0.3 does not, as the
    // input is already high.
    bool restarts;
  } moves[] = {{1, false}, {0.2f, false}, {0.25f, true}, {0.3f, false}};
  for (const auto& move : moves) {
    rig.params.performance.modWheel = move.wheel;
    // Each 30 ms render outlasts the 10 ms decay, so the envelope has ended again before the next
    // move.
    EXPECT_EQ(Peak(rig.Gain(0.03)) > 0.5, move.restarts) << move.wheel;
  }
}

}  // namespace
}  // namespace test
