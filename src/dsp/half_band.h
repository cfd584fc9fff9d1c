#pragma once

#include <algorithm>
#include <array>
#include <span>

#include "dsp/float8.h"

// Polyphase IIR half-band stages for floats or lanes. A stage takes its coefficient set as a template argument:
// `HalfBandUp<Float8, HalfbandCoefs12>`.
namespace kvnode {

/// The steep set, with a transition band of 0.01 of the higher rate.
inline constexpr std::array<float, 12> HalfbandCoefs12 = {
    0.036681502163648017f, 0.13654762463195794f, 0.27463175937945444f, 0.4231386174365671f,
    0.5610986978791953f,   0.6775400499741618f,  0.769741833863227f,   0.8398896248496389f,
    0.892260818003879f,    0.9315419599631839f,  0.9620945483780842f,  0.9878163707328959f};

/// The short set of the effects: for a second stage, or where little delay matters more than a steep edge.
inline constexpr std::array<float, 4> kShortHalfbandCoefs = {0.127704f, 0.40702799f, 0.679793f, 0.89799303f};

/// Fills `coefficients` with the elliptic half-band of that many all-pass sections. `transition` is the width of the
/// transition band as a share of the higher rate, in 0..0.5.
void DesignHalfBand(std::span<double> coefficients, double transition);

/// The two all-pass chains of a half-band filter: even coefficients on one, odd ones on the other.
template <class T, const auto& kCoefficients>
class HalfBandChains {
 public:
  void Reset() { memory_ = {}; }
  /// Every word of memory, so that one lane can be cleared or all can be checked.
  std::span<T> Memory() { return memory_; }

 protected:
  static constexpr std::size_t kCount = std::size(kCoefficients);
  using State = std::array<T, kCount + 2>;

  void Run(T& even, T& odd) { Run(memory_, even, odd); }

  /// Runs `count` steps on a copy of the memory: with the memory in a local, the writes of the output cannot be taken
  /// to alias it, so it stays in registers from one step to the next instead of going through the cache each time.
  template <class Step>
  void RunBlock(int count, Step step) {
    State memory = memory_;
    for (int i = 0; i < count; ++i) step(i, memory);
    memory_ = memory;
  }

  static void Run(State& memory, T& even, T& odd) {
    T paths[2] = {even, odd};
    // A section's last output is the last input of the next one on its chain, two places on.
#pragma GCC unroll 16
    for (std::size_t i = 0; i < kCount; ++i) {
      const T input = paths[i % 2];
      paths[i % 2] = (input - memory[i + 2]) * static_cast<float>(kCoefficients[i]) + memory[i];
      memory[i] = input;
    }
    memory[kCount] = paths[kCount % 2];
    memory[kCount + 1] = paths[(kCount + 1) % 2];
    even = paths[0];
    odd = paths[1];
  }

 private:
  State memory_{};
};

/// Doubles the rate.
template <class T = float, const auto& kCoefficients = HalfbandCoefs12>
class HalfBandUp : public HalfBandChains<T, kCoefficients> {
 public:
  void Process(T x, T& first, T& second) {
    first = second = x;
    this->Run(first, second);
  }
  /// Writes 2 * `count` samples; the two runs must not overlap.
  void ProcessBlock(const T* input, T* output, int count) {
    this->RunBlock(count, [&](int i, auto& memory) {
      T first = input[i], second = first;
      this->Run(memory, first, second);
      output[2 * i] = first;
      output[2 * i + 1] = second;
    });
  }
};

/// Halves the rate.
template <class T = float, const auto& kCoefficients = HalfbandCoefs12>
class HalfBandDown : public HalfBandChains<T, kCoefficients> {
 public:
  T Process(T first, T second) {
    this->Run(second, first);
    return 0.5f * (first + second);
  }
  /// Reads 2 * `count` samples; may work in place.
  void ProcessBlock(const T* input, T* output, int count) {
    this->RunBlock(count, [&](int i, auto& memory) {
      T first = input[2 * i], second = input[2 * i + 1];
      this->Run(memory, second, first);
      output[i] = 0.5f * (first + second);
    });
  }
};

/// A stereo `HalfBandUp` followed by a `HalfBandDown`, with the two all-pass chains of each side by side in one
/// vector: the even chain's left and right in lanes 0 and 1, the odd chain's in lanes 2 and 3. Each lane takes the
/// same steps as in the separate stages, so the results are the same, for half the work.
template <const auto& kCoefficients = HalfbandCoefs12>
class PairedHalfBand {
 public:
  void Reset() {
    up_ = {};
    down_ = {};
  }

  /// One sample of each channel in; the first of the two out in lanes 0 and 1, the second in lanes 2 and 3.
  Float8 Up(float left, float right) { return Run(Raised(left, right), up_); }
  /// The pair that `Up` gives, or one shaped lane by lane from it; one sample of each channel out, in lanes 0 and 1,
  /// and 0 in the others.
  Float8 Down(Float8 pair) {
    // The second sample takes the even chain on the way down.
    return Halved(Run(SwapChains(pair), down_));
  }
  /// The sum of the two samples of each channel of a pair, in lanes 0 and 1.
  static Float8 SumOfPair(Float8 pair) { return pair + SwapChains(pair); }

  static constexpr int kMaxStretch = 64;

  /// Up, `shape` and Down over up to kMaxStretch frames, with the same results as those three frame by frame. Each
  /// stage takes as long as the feedback of its sections, so the down-sampler runs a few frames behind the
  /// up-sampler in the upper half of the same vectors, and both take the time of one. `shape` takes the pairs of two
  /// frames, the earlier in the lower half and the later in the upper, and gives them shaped lane by lane; a last
  /// frame without a partner shares it with zeros. `out(i, y)` takes what Down gives for frame i, in order.
  template <class Shape, class Out>
  void RunStretch(const float* left, const float* right, int frames, Shape shape, Out out) {
    std::array<Float8, kMaxStretch + 1> raised, shaped;
    const auto raise = [&](int i, Float8 pair) {
      raised[i] = pair;
      if (i % 2 == 0 && i != frames - 1) return;
      const int first = i & ~1;
      const __m256 partner = i % 2 == 1 ? pair.v : _mm256_setzero_ps();
      const Float8 two = shape(Float8(_mm256_permute2f128_ps(raised[first].v, partner, 0x20)));
      shaped[first] = _mm256_permute2f128_ps(two.v, two.v, 0x80);
      shaped[first + 1] = _mm256_permute2f128_ps(two.v, two.v, 0x81);
    };

    Memory up = up_, down = down_;
    // The down-sampler reads a frame this many steps after the up-sampler has given it, once its shape is known.
    constexpr int kLag = 16;
    const int lag = std::min(kLag, frames);
    for (int i = 0; i < lag; ++i) raise(i, Run(Raised(left[i], right[i]), up, kPaired));
    if (lag < frames) {
      Memory both;
      for (std::size_t i = 0; i <= kSections; ++i) both[i] = _mm256_permute2f128_ps(up[i].v, down[i].v, 0x20);
      for (int i = lag; i < frames; ++i) {
        const Float8 input = _mm256_permute2f128_ps(Raised(left[i], right[i]).v, SwapChains(shaped[i - lag]).v, 0x20);
        const Float8 chains = Run(input, both, kJoined);
        raise(i, _mm256_permute2f128_ps(chains.v, chains.v, 0x80));
        out(i - lag, Halved(_mm256_permute2f128_ps(chains.v, chains.v, 0x81)));
      }
      for (std::size_t i = 0; i <= kSections; ++i) {
        up[i] = _mm256_permute2f128_ps(both[i].v, both[i].v, 0x80);
        down[i] = _mm256_permute2f128_ps(both[i].v, both[i].v, 0x81);
      }
    }
    for (int i = frames - lag; i < frames; ++i) out(i, Halved(Run(SwapChains(shaped[i]), down, kPaired)));
    up_ = up;
    down_ = down;
  }

 private:
  static constexpr std::size_t kSections = std::size(kCoefficients) / 2;
  using Memory = std::array<Float8, kSections + 1>;
  using Coefficients = std::array<std::array<float, kLanes>, kSections>;

  /// Each section's coefficient for the lanes of both chains.
  static constexpr Coefficients kPaired = [] {
    Coefficients paired{};
    for (std::size_t i = 0; i < kSections; ++i) {
      const float even = kCoefficients[2 * i], odd = kCoefficients[2 * i + 1];
      paired[i] = {even, even, odd, odd, 0, 0, 0, 0};
    }
    return paired;
  }();
  /// The same for an up-sampler in the lower half and a down-sampler in the upper.
  static constexpr Coefficients kJoined = [] {
    Coefficients joined{};
    for (std::size_t i = 0; i < kSections; ++i) {
      const float even = kCoefficients[2 * i], odd = kCoefficients[2 * i + 1];
      joined[i] = {even, even, odd, odd, even, even, odd, odd};
    }
    return joined;
  }();

  static Float8 SwapChains(Float8 x) { return _mm256_permute_ps(x.v, _MM_SHUFFLE(1, 0, 3, 2)); }
  static Float8 Raised(float left, float right) { return _mm256_setr_ps(left, right, left, right, 0, 0, 0, 0); }
  /// Down's output from the chains it ran, in the lower half.
  static Float8 Halved(Float8 chains) {
    return _mm256_blend_ps(_mm256_setzero_ps(), (0.5f * (SwapChains(chains) + chains)).v, 0b11);
  }

  static Float8 Run(Float8 paths, Memory& memory) { return Run(paths, memory, kPaired); }
  static Float8 Run(Float8 paths, Memory& memory, const Coefficients& coefficients) {
#pragma GCC unroll 16
    for (std::size_t i = 0; i < kSections; ++i) {
      const Float8 input = paths;
      paths = (input - memory[i + 1]) * Float8::Load(coefficients[i].data()) + memory[i];
      memory[i] = input;
    }
    memory[kSections] = paths;
    return paths;
  }

  Memory up_{}, down_{};
};

}  // namespace kvnode
