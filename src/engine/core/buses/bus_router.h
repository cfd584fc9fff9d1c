#pragma once

#include <array>

#include "dsp/stereo_span.h"
#include "engine/core/sub_block.h"
#include "model/effects/fx_id.h"

namespace kvnode {

/// Leads the three oscillators and the mini sampler to four buses. Sources with the same effects share one bus, and a
/// source that changes its bus crossfades over. Audio thread.
class BusRouter {
 public:
  static constexpr int kNoOwner = -1;
  template <class T>
  using PerRow = std::array<T, kVoiceBusRows>;

  void Prepare(double sampleRate);
  void Reset();

  /// Decides the routing for a sub-block from each row's effects, and whether it holds sound: a source shares the bus
  /// only of a lower one that sounds, and one that is silent owns none.
  void Assign(const PerRow<FxSet>& effects, const PerRow<bool>& sounding);
  /// Adds a row's sub-block to the inputs of the buses it feeds. Gives the buses whose inputs it reached, a bit each.
  unsigned Distribute(int row, StereoSpan source, const PerRow<StereoSpan>& busInputs) {
    return Distribute(row, source, source.Peak(), busInputs);
  }
  /// The same, given the source's `Peak`.
  unsigned Distribute(int row, StereoSpan source, float peak, const PerRow<StereoSpan>& busInputs);
  /// What Distribute will give for a source with this `Peak`.
  unsigned Reaches(int row, float peak) const {
    const Row& fed = rows_[row];
    if (fed.progress == 1) return peak == 0 ? 0 : 1u << fed.target;
    return (1u << kVoiceBusRows) - 1;
  }

  /// The first sounding row with the same effects, or kNoOwner for a row without any or without sound.
  int Owner(int row) const { return rows_[row].owner; }
  /// Whether the row plays through another row's bus.
  bool IsMerged(int row) const { return Owner(row) != kNoOwner && Owner(row) != row; }
  /// The bus that belongs to the row, whether it plays through it or not.
  int BusOf(int row) const { return rows_[row].bus; }

 private:
  struct Row {
    int bus = 0;
    int owner = kNoOwner;
    FxSet effects;
    int target = 0;         ///< The bus that it feeds once its fade has ended.
    PerRow<float> faded{};  ///< Its share in each bus when the fade began.
    float progress = 1;
    bool wasSilent = true;
  };

  static void StartFade(Row& row, int target);

  PerRow<Row> rows_;
  float fadeStep_ = 1;
};

}  // namespace kvnode
