#pragma once

#include <algorithm>

#include "dsp/scalar.h"

namespace kvnode {

struct VowelFormant {
  float hz, bandwidthHz;
};

inline constexpr int kVowelCount = 8, kFormantsPerVowel = 5;

/// A, E, I, O and U, and then three more.
inline constexpr VowelFormant kVowelFormants[kVowelCount][kFormantsPerVowel] = {
    {{730, 90}, {1090, 110}, {2440, 130}, {3500, 200}, {4500, 250}},
    {{530, 60}, {1840, 100}, {2480, 120}, {3500, 200}, {4500, 250}},
    {{270, 40}, {2290, 90}, {3010, 110}, {3500, 200}, {4500, 250}},
    {{570, 80}, {840, 100}, {2410, 120}, {3500, 200}, {4500, 250}},
    {{300, 60}, {870, 100}, {2240, 120}, {3500, 200}, {4500, 250}},
    {{660, 90}, {1720, 110}, {2410, 130}, {3500, 200}, {4500, 250}},
    {{440, 70}, {1020, 100}, {2240, 120}, {3500, 200}, {4500, 250}},
    {{490, 70}, {1350, 100}, {1690, 110}, {3500, 200}, {4500, 250}}};

/// One formant at a place in that table, 0..7, which may lie between two vowels.
inline VowelFormant FormantBetweenVowels(float vowel, int formant) {
  const int below = static_cast<int>(vowel);
  const VowelFormant from = kVowelFormants[below][formant],
                     to = kVowelFormants[std::min(below + 1, kVowelCount - 1)][formant];
  return {Lerp(from.hz, to.hz, Fraction(vowel)), Lerp(from.bandwidthHz, to.bandwidthHz, Fraction(vowel))};
}

}  // namespace kvnode
