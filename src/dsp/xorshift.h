#pragma once

#include <cstdint>

namespace kvnode {

/// One step of the (13, 17, 5) generator, for a `std::uint32_t` or an `Int8`. A state of 0 stays 0.
template <class T>
constexpr T XorshiftStep(T state) {
  state = state ^ (state << 13);
  state = state ^ (state >> 17);
  return state ^ (state << 5);
}

/// The state `steps` steps of XorshiftStep on, in time that grows with the logarithm of `steps`. The step is linear in
/// the bits of the state, so it is kept as the images of the 32 single bits and squared as often as `steps` has bits.
constexpr std::uint32_t XorshiftSkip(std::uint32_t state, std::uint64_t steps) {
  std::uint32_t images[32] = {};
  for (int bit = 0; bit < 32; ++bit) images[bit] = XorshiftStep(std::uint32_t{1} << bit);
  const auto apply = [&images](std::uint32_t bits) {
    std::uint32_t result = 0;
    for (int bit = 0; bits != 0; ++bit, bits >>= 1)
      if (bits & 1) result ^= images[bit];
    return result;
  };
  for (; steps != 0; steps >>= 1) {
    if (steps & 1) state = apply(state);
    if (steps == 1) break;
    std::uint32_t squared[32] = {};
    for (int bit = 0; bit < 32; ++bit) squared[bit] = apply(images[bit]);
    for (int bit = 0; bit < 32; ++bit) images[bit] = squared[bit];
  }
  return state;
}

/// Scatters the bits of a number, so that neighbouring numbers give unrelated results.
constexpr std::uint32_t MixBits(std::uint32_t x) {
  x = (x ^ (x >> 16)) * 0x7FEB352Du;
  x = (x ^ (x >> 15)) * 0x846CA68Bu;
  return x ^ (x >> 16);
}

/// In -1..1, from the low 24 bits of a generator's state.
constexpr float BipolarFromLowBits(std::uint32_t bits) { return static_cast<float>(bits & 0xFFFFFF) * 0x1p-23f - 1; }

/// A repeatable stream of random numbers.
struct Xorshift32 {
  std::uint32_t state = 0x9E3779B9;

  constexpr std::uint32_t Next() { return state = XorshiftStep(state); }
  /// In 0..1, never 1; from the top 24 bits.
  constexpr float NextUnit() { return static_cast<float>(Next() >> 8) * 0x1p-24f; }
  /// In -1..1; the state read as a signed number.
  constexpr float NextBipolar() { return static_cast<float>(static_cast<std::int32_t>(Next())) * 0x1p-31f; }
};

}  // namespace kvnode
