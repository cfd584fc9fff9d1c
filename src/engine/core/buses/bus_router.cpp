/*
 * Decides which bus each voice row feeds and spreads its audio accordingly. Assign runs once per
 * sub-block, before Distribute, and starts a fade where a row's target changes; Distribute moves
 * that fade on sample by sample.
 */
#include "engine/core/buses/bus_router.h"

#include <utility>

#include "dsp/scalar.h"

namespace kvnode {
namespace {

constexpr double kMoveSeconds = 0.02;

}  // namespace

void BusRouter::Prepare(double sampleRate) {
  fadeStep_ = static_cast<float>(1 / std::max(1.0, kMoveSeconds * sampleRate));
  Reset();
}

void BusRouter::Reset() {
  rows_ = {};
  for (int row = 0; row < kVoiceBusRows; ++row) rows_[row].bus = rows_[row].target = row;
}

void BusRouter::Assign(const PerRow<FxSet>& effects, const PerRow<bool>& sounding) {
  for (int index = 0; index < kVoiceBusRows; ++index) {
    Row& row = rows_[index];
    int owner = effects[index].none() || !sounding[index] ? kNoOwner : index;
    for (int lower = 0; lower < owner; ++lower) {
      if (sounding[lower] && effects[lower] == effects[index]) owner = lower;
    }
    // When the row it shared a bus with moves on, the running bus stays with the effects it was built for.
    const bool inherits = owner == index && IsMerged(index) && effects[index] == row.effects;
    // IsMerged still saw the previous owner here. If row 2 shared bus 0 with row 0 and row 0 falls
    // silent, row 2 takes bus 0 and row 0 gets bus 2, so row 2 needs no fade.
    if (inherits) std::swap(row.bus, rows_[row.owner].bus);
    row.owner = owner;
    row.effects = effects[index];
  }
  // Targets wait for a second pass because a swap above can change the bus of a lower row.
  for (int index = 0; index < kVoiceBusRows; ++index) {
    const int target = BusOf(IsMerged(index) ? Owner(index) : index);
    if (target != rows_[index].target) StartFade(rows_[index], target);
  }
}

void BusRouter::StartFade(Row& row, int target) {
  for (int bus = 0; bus < kVoiceBusRows; ++bus) {
    // Freezes the present shares, so a fade can be redirected without a jump: halfway from bus 0
    // to bus 2 they are 0.5 and 0.5.
    row.faded[bus] = Lerp(row.faded[bus], bus == row.target ? 1.0f : 0.0f, row.progress);
  }
  row.target = target;
  row.progress = row.wasSilent ? 1 : 0;
}

unsigned BusRouter::Distribute(int index, StereoSpan source, float peak, const PerRow<StereoSpan>& busInputs) {
  Row& row = rows_[index];
  row.wasSilent = peak == 0;
  if (row.progress == 1) {
    if (row.wasSilent) return 0;
    busInputs[row.target].Add(source);
    return 1u << row.target;
  }
  for (int i = 0; i < source.frames; ++i) {
    // Min makes the fade end on exactly 1, which the test for a settled row relies on.
    row.progress = Min(row.progress + fadeStep_, 1);
    for (int bus = 0; bus < kVoiceBusRows; ++bus) {
      const float share = Lerp(row.faded[bus], bus == row.target ? 1.0f : 0.0f, row.progress);
      busInputs[bus].left[i] += share * source.left[i];
      busInputs[bus].right[i] += share * source.right[i];
    }
  }
  return (1u << kVoiceBusRows) - 1;
}

}  // namespace kvnode
