#pragma once

#include <array>

#include "dsp/float8.h"

namespace kvnode {

/// The values of "Filter Model".
enum class FilterModel {
  Svf,
  Ladder,
  Comb,
  Formant,
  Diode,
  Svf2x,
  Smooth,
  Acid,
  Scream,
  Fib,
  FibPlus,
  FibInv,
  Phi,
  PhiPow,
  ThreeSixNine,
  ThreeSixNinePlus,
  Pi,
  PiDig,
  Rt2,
  Rt3,
  Rt5,
  Lucas,
  Prime,
  Morph,
  Phaser
};
inline constexpr int kNumFilterModels = 25;

/// At ordinary rates only the clean models may run without doubling.
constexpr bool NeedsDoubling(FilterModel model) {
  return model != FilterModel::Svf && model != FilterModel::Smooth && model != FilterModel::Morph;
}

/// The values of "Filter Type".
enum class FilterResponse { LowPass, HighPass, BandPass, Notch, Peak, AllPass };

enum class FilterRouting { Serial, Parallel, Split };

using LaneValues = std::array<float, kLanes>;

/// All that shapes a filter but its cutoff, which alone may move within a chunk.
struct FilterShape {
  FilterModel model = FilterModel::Svf;
  FilterResponse response = FilterResponse::LowPass;
  bool slope24 = false;
  float sampleRate = 48000;  ///< The rate that the model itself runs at.
  LaneValues resonance{};    ///< 0..1, as the knob has it.
  LaneValues drive{};        ///< 0..1, after `FilterDriveCompensation`.
  /// Whether the drive fades in over the first tenth of its range, or is fully there from the start.
  bool driveFadesIn = true;
  float emphasis = 0;  ///< 0..1: the drive knob, which also raises the resonance of the SVF and the ladder.
  float svfMorph = 0;
  float combFeedback = 0, combDamp = 0, combCross = 0;
  bool combNegative = false, phaserNegative = false;
  float vowel = 0, formantY = 0.5f;
  float bankMix = 1;  ///< The resonator banks' own share of wet signal.

  /// Each value compares as a float does, so a NaN never equals itself and -0 equals +0. The lanes compare at once.
  bool operator==(const FilterShape& other) const { return sampleRate == other.sampleRate && SameAtAnyRate(other); }
  /// The same comparison, the rates left out.
  bool SameAtAnyRate(const FilterShape& other) const {
    const auto same = [](const LaneValues& a, const LaneValues& b) {
      return All(Float8::Load(a.data()) == Float8::Load(b.data()));
    };
    return model == other.model && response == other.response && slope24 == other.slope24 &&
           same(resonance, other.resonance) && same(drive, other.drive) && driveFadesIn == other.driveFadesIn &&
           emphasis == other.emphasis && svfMorph == other.svfMorph && combFeedback == other.combFeedback &&
           combDamp == other.combDamp && combCross == other.combCross && combNegative == other.combNegative &&
           phaserNegative == other.phaserNegative && vowel == other.vowel && formantY == other.formantY &&
           bankMix == other.bankMix;
  }
};
// A value added to the shape must be added to its comparison too.
static_assert(sizeof(FilterShape) == 120);

template <class Law>
Float8 EachLane(const LaneValues& values, Law law) {
  Float8 result{};
  for (int lane = 0; lane < kLanes; ++lane)
    result[lane] = lane && values[lane] == values[lane - 1] ? result[lane - 1] : law(values[lane]);
  return result;
}

}  // namespace kvnode
