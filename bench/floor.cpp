// The bare cost of 384 wavetable oscillators (16 notes x 3 oscillators x 8 unison) on the processor at hand:
// cubic table lookup, phase advance and stereo sum, and nothing else.
#include "floor.h"

#include <immintrin.h>

#include <cmath>
#include <cstdint>

constexpr int kSampleRate = 48000, kBlock = 256, kLanes = 8;
constexpr int kNotes = 16, kOscillatorsPerNote = 3, kUnison = 8;
constexpr int kCount = kNotes * kOscillatorsPerNote * kUnison;
constexpr int kTableBits = 11, kTableSize = 1 << kTableBits, kFractionBits = 32 - kTableBits;

struct Oscillator {
  uint32_t phase, step;
  float left, right;
};
struct Block {
  __m256 left[kBlock / kLanes], right[kBlock / kLanes];
};

static float table[kTableSize + 3];  // One guard sample before the cycle and two after it.
static Oscillator oscillators[kCount];

static void setUp() {
  for (int i = 0; i < kTableSize + 3; ++i)
    for (int harmonic = 1; harmonic <= 64; ++harmonic)
      table[i] += float(std::sin(2 * M_PI * harmonic * (i - 1) / kTableSize) / (2 * harmonic));
  for (uint32_t i = 0; i < kCount; ++i) {
    const double spread = double(i % kUnison) / (kUnison - 1);
    const double note = 48 + i / (kOscillatorsPerNote * kUnison) + 0.4 * (spread - 0.5);
    const double cyclesPerSample = 440 * std::exp2((note - 69) / 12) / kSampleRate;
    oscillators[i] = {i * i * 2654435761u, uint32_t(std::ldexp(cyclesPerSample, 32)),
                      float(std::cos(spread * M_PI / 2) / 64), float(std::sin(spread * M_PI / 2) / 64)};
  }
}

// Catmull-Rom between b and c.
static __m256 cubic(__m256 a, __m256 b, __m256 c, __m256 d, __m256 t) {
  const __m256 slope = c - a, fall = b - c, third = d - a + 3.0f * fall;
  const __m256 second = slope + 2.0f * fall + third;
  return b + 0.5f * t * (slope + t * (t * third - second));
}

// The lanes are eight consecutive samples of one oscillator, so the mix needs no horizontal sum.
// Loading each lane's four taps at once and transposing them is much faster than gathering.
static void addTo(Block& out, Oscillator& oscillator) {
  const uint32_t step = oscillator.step;
  const __m256 left = _mm256_set1_ps(oscillator.left), right = _mm256_set1_ps(oscillator.right);
  const __m256i mask = _mm256_set1_epi32((1 << kFractionBits) - 1);
  const __m256i stride = _mm256_set1_epi32(int(step * kLanes));
  uint32_t phase = oscillator.phase;
  __m256i phases = _mm256_mullo_epi32(_mm256_set1_epi32(int(step)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  phases = _mm256_add_epi32(phases, _mm256_set1_epi32(int(phase)));
  for (int i = 0; i < kBlock / kLanes; ++i) {
    __m256 taps[4];
    for (uint32_t lane = 0; lane < 4; ++lane)
      taps[lane] = _mm256_loadu2_m128(table + ((phase + (lane + 4) * step) >> kFractionBits),
                                      table + ((phase + lane * step) >> kFractionBits));
    const __m256 ab0 = _mm256_unpacklo_ps(taps[0], taps[1]), ab1 = _mm256_unpacklo_ps(taps[2], taps[3]);
    const __m256 cd0 = _mm256_unpackhi_ps(taps[0], taps[1]), cd1 = _mm256_unpackhi_ps(taps[2], taps[3]);
    const __m256 t = _mm256_cvtepi32_ps(_mm256_and_si256(phases, mask)) * (1.0f / (1 << kFractionBits));
    const __m256 sample = cubic(_mm256_shuffle_ps(ab0, ab1, 0x44), _mm256_shuffle_ps(ab0, ab1, 0xee),
                                _mm256_shuffle_ps(cd0, cd1, 0x44), _mm256_shuffle_ps(cd0, cd1, 0xee), t);
    out.left[i] += sample * left;
    out.right[i] += sample * right;
    phase += step * kLanes;
    phases = _mm256_add_epi32(phases, stride);
  }
  oscillator.phase = phase;
}

double RenderFloor(int seconds) {
  [[maybe_unused]] static const bool ready = (setUp(), true);
  double energy = 0;
  for (int block = 0; block < seconds * kSampleRate / kBlock; ++block) {
    Block out{};
    for (Oscillator& oscillator : oscillators) addTo(out, oscillator);
    __m256 squares{};
    for (int i = 0; i < kBlock / kLanes; ++i) squares += out.left[i] * out.left[i] + out.right[i] * out.right[i];
    for (int lane = 0; lane < kLanes; ++lane) energy += squares[lane];
  }
  return energy;
}
