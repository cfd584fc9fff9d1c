/*
 * Advances a transport by a number of samples, moving only the positions that the host gave.
 */
#include "model/time_info.h"

#include <cmath>

TimeInfo TimeInfo::After(int frames, double sampleRate) const {
  TimeInfo later = *this;
  if (frames <= 0 || !running || ppqPos < 0 || tempo <= 1 || sampleRate <= 0) return later;
  later.ppqPos += frames * tempo / (sampleRate * 60);
  if (samplePos >= 0) later.samplePos += frames;
  if (lastBar >= 0) {
    constexpr double kOnTheBarLine = 1e-9;
    const double barLength = numerator >= 1 && denominator >= 1 ? numerator * 4.0 / denominator : 4.0;
    // From bar start 0 in 4/4, position 8.5 gives 2 whole bars. The tolerance counts a position
    // that rounding left just short of the line.
    const double bars = std::floor((later.ppqPos - lastBar) / barLength + kOnTheBarLine);
    if (bars >= 1) later.lastBar += bars * barLength;
  }
  return later;
}
