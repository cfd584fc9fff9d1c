/*
 * Describes a wavetable's mip levels as sample levels that point into the table's own data, which
 * must therefore outlive the result.
 */
#include "model/table_sample_source.h"

#include <bit>

#include "model/wavetable/wavetable.h"

namespace {

constexpr double kMiddleCHz = 261.6255653;
constexpr int kMipLevelsPerOctave = 2;

// Exact for powers of two only: 8 gives 3.
int BitsOf(int powerOfTwo) { return std::countr_zero(static_cast<unsigned>(powerOfTwo)); }

}  // namespace

TableSampleSource TableSampleSource::Of(const Wavetable& table) {
  TableSampleSource source{.levels = {}, .sampleRate = kWaveFrameSize * kMiddleCHz};
  for (int level = 0; level < kMipLevels; level += kMipLevelsPerOctave) {
    const MipLevelView view = table.GetMipLevel(level);
    source.levels.Add({.left = view.data,
                       .frames = view.frameCount * view.frameSize,
                       .shift = BitsOf(kWaveFrameSize / view.frameSize),
                       .cycleBits = BitsOf(view.frameSize)});
  }
  return source;
}
