#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/filters/filter_slot.h"

namespace test {
namespace {

using kvnode::Float8;

kvnode::SourceRun Chunk(std::uint32_t seed, bool impulse) {
  kvnode::SourceRun run;
  run.audible = true;
  for (int frame = 0; frame < kvnode::kMaxVoiceChunk; ++frame) {
    for (Float8* channel : {&run.left[frame], &run.right[frame]}) {
      seed = seed * 1664525u + 1013904223u;
      const float noise = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
      *channel = impulse ? Float8(frame == 0 ? 1.0f : 0.0f) : Float8(noise);
    }
  }
  return run;
}

bool Same(const kvnode::SourceRun& a, const kvnode::SourceRun& b) {
  for (int frame = 0; frame < kvnode::kMaxVoiceChunk; ++frame) {
    for (int lane = 0; lane < 8; ++lane) {
      if (std::bit_cast<std::uint32_t>(a.left[frame][lane]) != std::bit_cast<std::uint32_t>(b.left[frame][lane]) ||
          std::bit_cast<std::uint32_t>(a.right[frame][lane]) != std::bit_cast<std::uint32_t>(b.right[frame][lane]))
        return false;
    }
  }
  return true;
}

// Leaving the doubled rate and coming back starts the resamplers afresh, whether they ran before or not: what passed
// through them before leaves nothing in the phase of the dry signal afterwards.
TEST(FilterSlot, ComingBackToTheDoubledRateForgetsWhatPassedBefore) {
  for (const bool ranBefore : {false, true}) {
    SCOPED_TRACE(ranBefore ? "resamplers ran before" : "resamplers never ran");
    kvnode::FilterSlot fresh, used;
    for (kvnode::FilterSlot* slot : {&fresh, &used}) slot->Prepare(48000, 1);
    fresh.Configure({}, true, 0);
    used.Configure({}, true, 0);
    for (int chunk = 0; ranBefore && chunk < 4; ++chunk) {
      kvnode::SourceRun noise = Chunk(7 + chunk, false);
      used.MatchPhase(0, noise, kvnode::kMaxVoiceChunk);
    }
    used.Configure({}, false, 0);
    used.Configure({}, true, 0);
    kvnode::SourceRun expected = Chunk(0, true), heard = Chunk(0, true);
    fresh.MatchPhase(0, expected, kvnode::kMaxVoiceChunk);
    used.MatchPhase(0, heard, kvnode::kMaxVoiceChunk);
    EXPECT_TRUE(Same(expected, heard));
  }
}

// Five periods of the cutoff, within 1.5 and 25 ms and at least 16 frames, counted in whole frames of the rate.
TEST(FilterSlot, ChangesFadeOverFivePeriodsOfTheCutoff) {
  const struct {
    double rate;
    float cutoffHz;
    int frames;
  } cases[] = {{48000, 1000, 240}, {48000, 20, 1200},  {48000, 20000, 72}, {48000, 5, 1200},
               {48000, 0, 1200},   {44100, 1000, 220}, {44100, 3000, 73},  {96000, 440, 1090},
               {8000, 1000, 40},   {8000, 20000, 16},  {48000, 1e9f, 72},  {48000, NAN, 72}};
  for (const auto& c : cases)
    EXPECT_EQ(kvnode::FilterChangeFadeFrames(c.rate, c.cutoffHz), c.frames) << c.rate << " Hz, " << c.cutoffHz;
}

}  // namespace
}  // namespace test
