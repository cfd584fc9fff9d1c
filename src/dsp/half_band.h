#pragma once

#include <array>
#include <span>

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
  void Run(T& even, T& odd) {
    T paths[2] = {even, odd};
    // A section's last output is the last input of the next one on its chain, two places on.
#pragma GCC unroll 16
    for (std::size_t i = 0; i < kCount; ++i) {
      const T input = paths[i % 2];
      paths[i % 2] = (input - memory_[i + 2]) * static_cast<float>(kCoefficients[i]) + memory_[i];
      memory_[i] = input;
    }
    memory_[kCount] = paths[kCount % 2];
    memory_[kCount + 1] = paths[(kCount + 1) % 2];
    even = paths[0];
    odd = paths[1];
  }

 private:
  static constexpr std::size_t kCount = std::size(kCoefficients);

  std::array<T, kCount + 2> memory_{};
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
    for (int i = 0; i < count; ++i) Process(input[i], output[2 * i], output[2 * i + 1]);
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
    for (int i = 0; i < count; ++i) output[i] = Process(input[2 * i], input[2 * i + 1]);
  }
};

}  // namespace kvnode
