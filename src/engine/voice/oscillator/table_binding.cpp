/*
 * Turns a table position and a mip choice into weighted frames in a `FrameMix`, blending between
 * frames, mip levels and, during a change of table, two tables. `Offer` starts a change,
 * `BeginChunk` moves it on and later lets the old table go, and `AddFrames` reads both by the
 * current `fade_`.
 */
#include "engine/voice/oscillator/table_binding.h"

#include <utility>

namespace kvnode {
namespace {

constexpr float kMipHysteresis = 0.25f;  // Levels.
constexpr float kSmallestBlend = 1e-4f;

void AddLevel(FrameMix& mix, const MipLevelView& view, float position, float weight) {
  // With 5 frames, position 0.6 gives 2.4: frame 2 at 0.6 and frame 3 at 0.4. Position 1 gives
  // frame 3 at 0 and frame 4 in full. A single frame has a morph of 0, so no second one is read.
  const float exact = position * static_cast<float>(view.frameCount - 1);
  const int first = std::min(static_cast<int>(exact), std::max(view.frameCount - 2, 0));
  const float morph = exact - static_cast<float>(first);
  mix.Add(view.Frame(first), view.frameSize, weight * (1 - morph));
  if (morph > 0) mix.Add(view.Frame(first + 1), view.frameSize, weight * morph);
}

void AddTable(FrameMix& mix, const Wavetable& table, float position, MipChoice mip, float weight) {
  AddLevel(mix, table.GetMipLevel(mip.level), position, weight * (1 - mip.blend));
  if (mip.blend > 0) AddLevel(mix, table.GetMipLevel(mip.level + 1), position, weight * mip.blend);
}

}  // namespace

void MipChoice::Follow(float increment) {
  const float exact = MipLevelForIncrement(increment);
  const int wanted = static_cast<int>(exact);
  // From level 3, an exact level of 2.9 keeps level 3 with its negative blend set to 0, while 2.7
  // drops to level 2 with a blend of 0.7.
  if (wanted > level || exact <= static_cast<float>(level) - kMipHysteresis) level = wanted;
  blend = exact - static_cast<float>(level);
  if (blend < kSmallestBlend) blend = 0;
}

void TableBinding::Offer(WavetableRef table, bool fade) {
  if (!table || table->FrameCount() < 1) return;
  if (!fade) {
    Release();
    table_ = std::move(table);
  } else if (table != table_ && !changing_) {
    // If no table was bound, `previous_` is null and the new one fades in alone.
    previous_ = std::exchange(table_, std::move(table));
    fade_ = 0;
    changing_ = true;
  }
}

void TableBinding::Release() { *this = {}; }

void TableBinding::BeginChunk(float share) {
  // The chunk in which the fade ends still reads the old table, on its way to a weight of 0.
  changing_ = fade_ < 1;
  if (!changing_) previous_.reset();
  fade_ = Min(fade_ + share, 1);
}

void TableBinding::AddFrames(FrameMix& mix, float position, MipChoice mip, float weight) const {
  position = Clamp01(position);
  if (table_) AddTable(mix, *table_, position, mip, weight * fade_);
  if (previous_ && fade_ < 1) AddTable(mix, *previous_, position, mip, weight * (1 - fade_));
}

}  // namespace kvnode
