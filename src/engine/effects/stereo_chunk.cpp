/*
 * Tests, measures and converts runs of stereo samples, overwriting them where it converts. The
 * tests take eight lanes at a time and finish the rest one by one, so the length need not be a
 * multiple of eight, and an empty run passes them. Levels from StereoRms can go straight into
 * LevelMatchingGain.
 */
#include "engine/effects/stereo_chunk.h"

#include <bit>
#include <cstdint>

#include "dsp/float8.h"
#include "dsp/scalar.h"

namespace kvnode {
namespace {

constexpr float kRmsFloor = 1e-9f;

/// Whether `holds`, a test for floats and lanes alike, is true of every sample.
template <class Test>
bool AllSamples(StereoSpan audio, Test holds) {
  constexpr int kLanes = 8;
  int i = 0;
  for (; i + kLanes <= audio.frames; i += kLanes)
    if (!All(holds(Float8::Load(audio.left + i)) & holds(Float8::Load(audio.right + i)))) return false;
  for (; i < audio.frames; ++i)
    if (!holds(audio.left[i]) || !holds(audio.right[i])) return false;
  return true;
}

// Both inputs are read before either is overwritten. Scales of 0.5 and 1 undo each other: 0.8 and
// 0.2 become 0.5 and 0.3, then 0.8 and 0.2 again.
void SumAndDifference(StereoSpan audio, float scale) {
  for (int i = 0; i < audio.frames; ++i) {
    const float a = audio.left[i], b = audio.right[i];
    audio.left[i] = (a + b) * scale;
    audio.right[i] = (a - b) * scale;
  }
}

}  // namespace

// A -0 compares equal to 0 and passes; a NaN does not.
bool IsAllZero(StereoSpan audio) {
  return AllSamples(audio, [](auto x) { return x == 0.0f; });
}

bool IsAllPositiveZero(StereoSpan audio) {
  // +0 is the one float whose bits are all clear.
  constexpr int kLanes = 8;
  int i = 0;
  // OR gathers the bits of the whole run, so a single -0 leaves its sign bit set and fails the
  // test at the end.
  __m256i lanes = _mm256_setzero_si256();
  for (; i + kLanes <= audio.frames; i += kLanes)
    lanes = _mm256_or_si256(lanes, _mm256_or_si256(Int8::Load(audio.left + i).v, Int8::Load(audio.right + i).v));
  std::uint32_t bits = 0;
  for (; i < audio.frames; ++i)
    bits |= std::bit_cast<std::uint32_t>(audio.left[i]) | std::bit_cast<std::uint32_t>(audio.right[i]);
  return bits == 0 && _mm256_testz_si256(lanes, lanes);
}

bool IsAllFinite(StereoSpan audio) {
  return AllSamples(audio, [](auto x) { return IsFinite(x); });
}

void ZeroNonFinite(StereoSpan audio) {
  // A finite run is only read, never written.
  if (IsAllFinite(audio)) return;
  for (int i = 0; i < audio.frames; ++i) {
    audio.left[i] = FiniteOrZero(audio.left[i]);
    audio.right[i] = FiniteOrZero(audio.right[i]);
  }
}

// The mean is over both channels, hence the half: a left of 1 beside a silent right gives about
// 0.707. An empty run gives the floor.
float StereoRms(StereoSpan audio) {
  float sum = 0;
  for (int i = 0; i < audio.frames; ++i) sum += audio.left[i] * audio.left[i] + audio.right[i] * audio.right[i];
  return Sqrt(0.5f * sum / static_cast<float>(std::max(audio.frames, 1))) + kRmsFloor;
}

std::optional<float> LevelMatchingGain(float wantedRms, float actualRms) {
  constexpr float kLeastRms = 1e-6f, kLeastGain = 0.05f, kMostGain = 8;
  // kLeastRms lies above kRmsFloor, so silence measured by StereoRms yields nothing. The sum
  // catches a NaN or an infinity in either level.
  if (Min(wantedRms, actualRms) < kLeastRms || !IsFinite(wantedRms + actualRms)) return std::nullopt;
  // 0.5 over 0.01 asks for 50 and gets 8.
  return Clamp(wantedRms / actualRms, kLeastGain, kMostGain);
}

void ToMidSide(StereoSpan audio) { SumAndDifference(audio, 0.5f); }
void FromMidSide(StereoSpan audio) { SumAndDifference(audio, 1); }

}  // namespace kvnode
