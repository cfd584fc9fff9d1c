/*
 * Drives FilterControls by hand, with parameters, modulation sums and a note built in the test,
 * and compares what comes out with a reference. The first two tests hold it against a second
 * instance that works from scratch, bit for bit; the last holds the cutoff against worked
 * frequencies. Each instance is prepared with a rate and a filter index, then takes the shared
 * settings through UpdateParams. Where cutoffs are read, the lanes are updated after that and
 * before the chunk's values are asked for.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>

#include "engine/core/test_params.h"
#include "engine/voice/filter_controls.h"
#include "engine/voice/lane_mod_sums.h"
#include "engine/voice/mod_slots.h"

namespace test {
namespace {

using namespace kvnode;

// Compares bytes over all eight lanes, so 0 and -0 count as different, and a NaN equals another of
// the same bits, which == would deny.
bool SameBits(const Float8& a, const Float8& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A chunk's update leaves a lane alone while nothing it reads has moved, without gathering all it reads again. Every
// change of a setting, a route or a note under held notes must still reach the lane: each chunk is compared, bit for
// bit, with controls that work out every lane's inputs in full.
TEST(FilterControls, AChunksUpdateFollowsEveryChangeAsTheFullUpdateDoes) {
  struct Step {
    const char* name;
    std::function<void(TestParams&, LaneModSums&, LaneNote&)> change;
  };
  // Sets a slot's flag and its sum together, as a sum of 0 stands for a removed route and must
  // clear the flag too. The slot is emptied first and the sum goes to lane 0 alone, so lane 3
  // keeps 0 and the two lanes part. The returned closure outlives this call, hence the capture by
  // value.
  const auto route = [](int slot, float sum) {
    return [=](TestParams&, LaneModSums& mod, LaneNote&) {
      mod.routed.set(slot, sum != 0);
      mod.sums[slot] = {};
      mod.sums[slot][0] = sum;
    };
  };
  // Not 0, so that a slot offset left out would show, and slot::kFilterCutoff[0] belongs to a
  // different filter.
  const int filter = 1;
  // The changes pile up: nothing is reset between steps, so the cutoff of 440 still holds when the
  // model changes. "held" changes nothing and comes first, to compare plain holding before
  // anything moves.
  const Step steps[] = {
      {"held", [](TestParams&, LaneModSums&, LaneNote&) {}},
      {"cutoff", [](TestParams& p, LaneModSums&, LaneNote&) { p.filter[filter].cutoffHz = 440; }},
      {"resonance", [](TestParams& p, LaneModSums&, LaneNote&) { p.filter[filter].resonance = 0.6f; }},
      {"key tracking", [](TestParams& p, LaneModSums&, LaneNote&) { p.filter[filter].keyTrackRaw = 0.5f; }},
      {"model", [](TestParams& p, LaneModSums&, LaneNote&) { p.filter[filter].model = 1; }},
      {"routed key tracking", route(slot::kFilterKeytrack + filter, 0.3f)},
      {"route removed", route(slot::kFilterKeytrack + filter, 0)},
      {"routed drive", route(slot::kFilterDrive + filter, 0.4f)},
      {"drive route removed", route(slot::kFilterDrive + filter, 0)},
      {"another filter's route", route(slot::kFilterCutoff[0], 0.5f)},
      {"pitch", [](TestParams&, LaneModSums&, LaneNote& n) { n.octavesAboveRoot = 1.25f; }},
      {"tolerance", [](TestParams&, LaneModSums&, LaneNote& n) { n.cutoffFactor = 1.02f; }},
  };

  TestParams params;
  params.filter[filter].cutoffHz = 2000;
  params.filter[filter].envAmountRaw = 0.25f;
  LaneModSums mod;
  LaneNote note;
  note.octavesAboveRoot = 0.5f;
  FilterControls following, full;
  following.Prepare(48000, filter);
  full.Prepare(48000, filter);
  VoiceChunk chunk;
  chunk.frames = kMaxVoiceChunk;
  const std::array<Float8, kVoiceFilters> envelopes{Float8(0.5f), Float8(0.25f), Float8(0.75f)};

  // UpdateParams comes before the lanes for both instances. At the start both take the full lane
  // update with the start flag set; after that one follows while the other still updates in full,
  // now without the flag.
  const auto update = [&](bool start) {
    const GroupContext context{.params = params, .mod = mod, .active = LaneSet::All()};
    following.UpdateParams(context);
    full.UpdateParams(context);
    // Both lanes get the same note, but a route's sum reaches lane 0 alone.
    for (int lane : {0, 3}) {
      if (start) {
        following.UpdateLane(context, lane, note, true);
      } else {
        following.FollowLane(context, lane, note);
      }
      full.UpdateLane(context, lane, note, start);
    }
  };
  update(true);
  for (const Step& step : steps) {
    step.change(params, mod, note);
    // The first chunk meets the change, the other three meet inputs that stand still, so both
    // catching up and leaving a lane alone are compared.
    for (int i = 0; i < 4; ++i) {
      update(false);
      // Both instances get the same calls in the same order, so any state that a call moves on
      // stays level between them.
      const FilterShape &a = following.NextShape(chunk.frames), &b = full.NextShape(chunk.frames);
      EXPECT_EQ(std::memcmp(a.resonance.data(), b.resonance.data(), sizeof a.resonance), 0) << step.name;
      EXPECT_EQ(std::memcmp(a.drive.data(), b.drive.data(), sizeof a.drive), 0) << step.name;
      EXPECT_EQ(a.model, b.model) << step.name;
      EXPECT_TRUE(SameBits(following.NextCutoff(chunk).left[0], full.NextCutoff(chunk).left[0])) << step.name;
      for (int lane : {0, 3}) {
        const FilterDisplay x = following.Display(lane, envelopes), y = full.Display(lane, envelopes);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(x.cutoffHz), std::bit_cast<std::uint32_t>(y.cutoffHz))
            << step.name << " lane " << lane;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(x.q), std::bit_cast<std::uint32_t>(y.q)) << step.name;
      }
    }
  }
}

// A shape whose smoothed values stand on their targets is not worked out again while its settings keep their bytes.
// Each setting moved under a held note must still reach it, smoothed all the way to where a fresh start puts it.
TEST(FilterControls, ASettledShapeFollowsEverySettingToItsEnd) {
  const struct {
    const char* name;
    void (*change)(VoiceFilterSettings&);
  } cases[] = {
      {"mix", [](VoiceFilterSettings& s) { s.mix = 0.5f; }},
      {"morph", [](VoiceFilterSettings& s) { s.svfMorph = 0.3f; }},
      {"comb", [](VoiceFilterSettings& s) { s.combFeedback = 0.2f; }},
      {"vowel morph", [](VoiceFilterSettings& s) { s.vowelMorph = 0.6f; }},
      {"model", [](VoiceFilterSettings& s) { s.model = 2; }},
      {"response", [](VoiceFilterSettings& s) { s.type = 1; }},
  };
  const auto bits = [](float value) { return std::bit_cast<std::uint32_t>(value); };
  for (const auto& c : cases) {
    TestParams params;
    LaneModSums mod;
    const GroupContext held{.params = params, .mod = mod, .groupSmoothing = 0.2f};
    FilterControls controls;
    controls.Prepare(48000, 0);
    // Lets the smoothed values come to rest first, so that the change meets a settled shape, the
    // case where work may be skipped.
    for (int chunk = 0; chunk < 300; ++chunk) controls.UpdateParams(held);
    c.change(params.filter[0]);
    controls.UpdateParams(held);
    // The comparison below is exact, so the smoothing has to land on its target within these
    // chunks and not merely come near it.
    for (int chunk = 0; chunk < 300; ++chunk) controls.UpdateParams(held);

    FilterControls fresh;
    fresh.Prepare(48000, 0);
    // The reference sees the changed settings in its first update, and its context leaves out the
    // smoothing that the held one sets.
    fresh.UpdateParams({.params = params, .mod = mod});
    const FilterShape &a = controls.Shape(), &b = fresh.Shape();
    EXPECT_EQ(a.model, b.model) << c.name;
    EXPECT_EQ(a.response, b.response) << c.name;
    for (auto value : {&FilterShape::bankMix, &FilterShape::svfMorph, &FilterShape::combFeedback,
                       &FilterShape::combDamp, &FilterShape::vowel})
      EXPECT_EQ(bits(a.*value), bits(b.*value)) << c.name;
  }
}

// At 96 kHz a filter opens as far as 0.45 times the rate: key tracking and modulation take it past 20 kHz, and only
// then does the highest cutoff bind.
TEST(FilterControls, KeyTrackingAndModulationOpenAFilterAbove20KHzAtHighRates) {
  constexpr double kHighRate = 96000;
  // Octaves from key tracking and modulation add up: 16000 Hz one octave up gives 32000, and 1.5 /
  // 9.965784 of modulation is 1.5 octaves, a factor of 2.828427. In the last case key tracking
  // alone asks for 20000 * 16 = 320000 Hz, and 200000 comes back.
  const struct {
    const char* name;
    float cutoffHz, keyTrack, octavesAboveRoot, modulation, expectedHz;
  } cases[] = {
      {"under 20 kHz", 5000, 1, 1, 0, 10000},
      {"key tracking", 16000, 1, 1, 0, 32000},
      {"modulation", 12000, 0, 0, 1.5f / 9.965784f, 12000 * 2.828427f},
      {"beyond any model's limit", 20000, 1, 4, 0.5f, 200000},
  };
  for (const auto& c : cases) {
    TestParams params;
    params.filter[0].cutoffHz = c.cutoffHz;
    params.filter[0].keyTrackRaw = c.keyTrack;
    LaneModSums mod;
    LaneNote note;
    note.octavesAboveRoot = c.octavesAboveRoot;
    FilterControls controls;
    controls.Prepare(kHighRate, 0);
    const GroupContext context{.params = params, .mod = mod, .active = LaneSet::All()};
    controls.UpdateParams(context);
    controls.UpdateLane(context, 0, note, true);
    VoiceChunk chunk;
    chunk.frames = kMaxVoiceChunk;
    // Modulation of the cutoff arrives with the chunk and not through the lane sums, which stay
    // empty here.
    chunk.cutoffModLeft[0].SetSteady(Float8(c.modulation));
    EXPECT_NEAR(controls.NextCutoff(chunk).left[0][0], c.expectedHz, 1e-3 * c.expectedHz) << c.name;
  }
}

}  // namespace
}  // namespace test
