#pragma once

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
  Float8 Up(float left, float right) { return Run(_mm256_setr_ps(left, right, left, right, 0, 0, 0, 0), up_); }
  /// The pair that `Up` gives, or one shaped lane by lane from it; one sample of each channel out, in lanes 0 and 1,
  /// and 0 in the others.
  Float8 Down(Float8 pair) {
    // The second sample takes the even chain on the way down.
    const Float8 chains = Run(SwapChains(pair), down_);
    return _mm256_blend_ps(_mm256_setzero_ps(), (0.5f * (SwapChains(chains) + chains)).v, 0b11);
  }
  /// The sum of the two samples of each channel of a pair, in lanes 0 and 1.
  static Float8 SumOfPair(Float8 pair) { return pair + SwapChains(pair); }

 private:
  static constexpr std::size_t kSections = std::size(kCoefficients) / 2;
  using Memory = std::array<Float8, kSections + 1>;

  /// Each section's coefficient for the lanes of both chains.
  static constexpr auto kPaired = [] {
    std::array<std::array<float, kLanes>, kSections> paired{};
    for (std::size_t i = 0; i < kSections; ++i) {
      const float even = kCoefficients[2 * i], odd = kCoefficients[2 * i + 1];
      paired[i] = {even, even, odd, odd, 0, 0, 0, 0};
    }
    return paired;
  }();

  static Float8 SwapChains(Float8 x) { return _mm256_permute_ps(x.v, _MM_SHUFFLE(1, 0, 3, 2)); }

  static Float8 Run(Float8 paths, Memory& memory) {
#pragma GCC unroll 16
    for (std::size_t i = 0; i < kSections; ++i) {
      const Float8 input = paths;
      paths = (input - memory[i + 1]) * Float8::Load(kPaired[i].data()) + memory[i];
      memory[i] = input;
    }
    memory[kSections] = paths;
    return paths;
  }

  Memory up_{}, down_{};
};

}  // namespace kvnode
