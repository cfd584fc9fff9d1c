#pragma once

#include <array>

inline constexpr int kNumChakraTones = 12;

/// The fixed tones that can sound along with the keys, from the lowest chakra to the highest.
inline constexpr std::array<float, kNumChakraTones> kChakraToneHz = {147, 174, 258, 285, 369, 396,
                                                                     417, 528, 639, 741, 852, 963};
