/*
 * Moves, reweights or turns the harmonics of one spectrum and writes the result to another.
 * `ApplySpectralWarp` clears the target, maps the amount of 0..1 to the range that the kind needs
 * and runs one method of `SpectralOperations`, which reads through `At` and adds through `Put`.
 * Some operations end at the bin count, others at the odd bin that completes the last pair.
 */
#include "model/wavetable/spectral_warp.h"

#include <complex>

#include "dsp/fast_math.h"
#include "dsp/xorshift.h"

namespace {

using Bin = std::complex<float>;
using kvnode::Clamp01;
using kvnode::Lerp;

constexpr int kTopBin = kFrameBins - 1;
constexpr float kGoldenRatio = std::numbers::phi_v<float>;
/// A bin that is weaker has no phase.
constexpr float kSilentBin = 1e-12f;
constexpr float kOctavesOfBins = 10;

/// `Randomize` moves through this many rows of numbers in -1..1.
constexpr int kRandomRows = 16;
// Computed at compile time from the generator's default state, so a given bin and depth get the
// same weight on every run.
constexpr auto kSpectralRandomTable = [] {
  std::array<std::array<float, kFrameBins>, kRandomRows> table{};
  kvnode::Xorshift32 random;
  for (auto& row : table) {
    for (float& value : row) value = static_cast<float>((random.Next() & 0xFFFFFF) / 8388607.5 - 1);
  }
  return table;
}();

float Magnitude(Bin bin) { return std::sqrt(std::norm(bin)); }
Bin UnitOr(Bin bin, Bin forSilence) { return Magnitude(bin) > kSilentBin ? bin / Magnitude(bin) : forSilence; }

/// One warp of one spectrum. Each operation expects a silent target.
class SpectralOperations {
 public:
  // A bin count of 10 gives 11 for `lastOfPair_`, 11 stays 11, and 1024 is held at 1024 to stay
  // inside the arrays.
  SpectralOperations(const FrameSpectrumBins& source, int binCount, FrameSpectrumBins& target)
      : source_(source), target_(target), count_(binCount), lastOfPair_(std::min(binCount | 1, kTopBin)) {}

  void PassThrough() const {
    for (int bin = 0; bin <= count_; ++bin) Put(bin, At(bin));
  }

  /// The first harmonic stays, and the distance between the others is multiplied.
  void SpectralStretch(float spacing) const {
    Put(0, At(0));
    // The last source bin that still lands within the count: with 100 bins and a spacing of 2 it
    // is 50, which goes to 99. A spacing below 1 could ask for bins past the top, hence the cap.
    const int last = std::min(static_cast<int>(static_cast<float>(count_ - 1) / spacing) + 1, kTopBin);
    for (int bin = 1; bin <= last; ++bin) SpreadBin(1 + static_cast<float>(bin - 1) * spacing, At(bin));
  }

  void SpectralInharmonic(float exponent) const {
    Put(0, At(0));
    for (int bin = 1; bin <= kTopBin; ++bin) {
      // An exponent of 0 leaves each harmonic in place; at 1, harmonic 3 moves to 1 + 3 * 2 = 7.
      // From -1 up the places rise with the bin, so the first one past the end can stop the loop.
      // Below -1 they all stay under 2.
      const float place = 1 + std::pow(static_cast<float>(bin), exponent) * static_cast<float>(bin - 1);
      if (place >= static_cast<float>(count_ + 1)) break;
      SpreadBin(place, At(bin));
    }
  }

  /// Lets each harmonic's strength run on into those above it, the odd and the even ones apart.
  void SpectralSmear(float carry) const {
    std::array<float, 2> running{};
    for (int bin = 0; bin <= lastOfPair_; ++bin) {
      const int pair = bin / 2;
      const float magnitude = Lerp(Magnitude(At(bin)), running[bin % 2], carry);
      // A silent bin has no phase of its own, so strength carried into it gets a fixed quarter
      // turn.
      Put(bin, magnitude * UnitOr(At(bin), {0, 1}));
      // The small boost shrinks as the harmonics rise. The first pair goes without it, as its
      // index of 0 would divide by zero.
      running[bin % 2] = pair > 0 ? magnitude * (1 + 0.25f / static_cast<float>(pair)) : magnitude;
    }
  }

  /// Thins the harmonics out and keeps their energy. Where hardly any would be left, the source comes back.
  void SpectralRandomize(float depth) const {
    constexpr float kLeastEnergyShare = 0.01f;
    Put(0, At(0));
    double energy = 0, thinnedEnergy = 0;
    for (int bin = 1; bin <= lastOfPair_; ++bin) {
      energy += std::norm(At(bin));
      thinnedEnergy += std::norm(At(bin) * RandomWeight(bin, depth));
    }
    // Silence would make the share below 0 / 0.
    if (!(energy > 0)) return;

    // 0 while at least 1% of the energy survives. At 0.5% the shortfall is 0.5, and its square
    // mixes in a quarter of the source.
    const float shortfall = Clamp01(1 - static_cast<float>(thinnedEnergy / energy) / kLeastEnergyShare);
    const float sourceShare = shortfall * shortfall;
    const float makeup = thinnedEnergy > 0 ? static_cast<float>(std::sqrt(energy / thinnedEnergy)) : 0;
    for (int bin = 1; bin <= lastOfPair_; ++bin) {
      const float magnitude = Magnitude(At(bin));
      if (magnitude <= kSilentBin) continue;
      // Keeps the makeup gain from lifting a harmonic above full scale: a magnitude of 0.1 may
      // grow at most five times. One already above full scale may still keep its strength.
      const float gainToFullScale = std::max(1.0f, UnitSineReferenceMagnitude() / magnitude);
      Put(bin, At(bin) * Lerp(std::min(gainToFullScale, makeup * RandomWeight(bin, depth)), 1.0f, sourceShare));
    }
  }

  /// Harmonic i takes what lay at i times the factor, between two bins of its own parity.
  void SpectralScale(float factor) const {
    // Even the first harmonic would read past the top bin.
    if (factor > kTopBin) return PassThrough();
    Put(0, At(0));
    const auto last = static_cast<int>(std::min(kTopBin / factor, static_cast<float>(count_)));
    for (int bin = 1; bin <= last; ++bin) {
      // Held at 1 so that the first harmonic does not draw on the mean when the factor is below 1.
      const float place = std::max(1.0f, static_cast<float>(bin) * factor);
      // Steps down by one when the parity differs. Bin 3 at a factor of 1.5 reads place 4.5: 4 is
      // even, so it takes bins 3 and 5, with a share of 0.75 for the upper.
      const int below = static_cast<int>(place) - ((static_cast<int>(place) ^ bin) & 1);
      const Bin above = below + 2 <= kTopBin ? At(below + 2) : Bin();
      Put(bin, factor * Lerp(At(below), above, (place - static_cast<float>(below)) / 2));
    }
  }

  void SpectralLowPass(float amount) const {
    // An amount of 0 puts the edge at 2, which leaves the mean and the first harmonic; 0.5 puts it
    // at 33, so bin 32 is the last. A fractional edge fades one bin, which keeps a sweep free of
    // steps.
    const float edge = std::exp2(kOctavesOfBins * amount) + 1;
    for (int bin = 0; bin <= lastOfPair_; ++bin) Put(bin, At(bin) * Clamp01(edge - static_cast<float>(bin)));
  }

  /// The edge lies a 1025th above its power of two, so that at an amount of 0 the first harmonic keeps 0.9990244.
  void SpectralHighPass(float amount) const {
    constexpr float kEdgeStretch = 1 + 1.0f / kFrameBins;
    const float edge = std::exp2(kOctavesOfBins * amount) * kEdgeStretch;
    // Bin 0 gets 1 minus an edge above 1, so the mean is removed at any amount.
    for (int bin = 0; bin <= lastOfPair_; ++bin) Put(bin, At(bin) * Clamp01(static_cast<float>(bin + 1) - edge));
  }

  void SpectralPhaseDisperse(float amount) const {
    constexpr double kMostCurvature = 0.05;  // Radians per harmonic squared.
    constexpr int kStillHarmonic = 48;
    // In cycles, not radians. It is 0 at an amount of 0.5, and the sign changes there.
    const double curvature = (1 - 2.0 * amount) * kMostCurvature / (2 * std::numbers::pi);
    for (int bin = 0; bin <= lastOfPair_; ++bin) {
      // Bins 0 and 48 do not turn. The product of bins reaches 999424, so the whole cycles are
      // taken off in double, before float would lose the fraction.
      const double cycles = curvature * bin * (bin - kStillHarmonic);
      const auto turn = static_cast<float>(cycles - std::floor(cycles));
      Put(bin, At(bin) * Bin(kvnode::SinCycles(turn + 0.25f), kvnode::SinCycles(turn)));
    }
  }

  /// From the spectrum an octave higher at 0 to the spectrum itself at 1.
  void SpectralShepard(float ownShare) const {
    // An octave up, harmonics fall on even bins only, so the odd ones have nothing to blend with
    // and simply fade in.
    for (int bin = 1; bin <= lastOfPair_; bin += 2) Put(bin, ownShare * At(bin));
    // Bin 2k takes harmonic k at a share of 0, which is the octave, and its own harmonic at 1.
    for (int bin = 0; bin <= count_; bin += 2) Put(bin, BlendHarmonics(At(bin / 2), At(bin), ownShare));
  }

 private:
  Bin At(int bin) const { return {source_.re[bin], source_.im[bin]}; }

  // Adds instead of assigning, because `SpreadBin` can bring several harmonics to one bin.
  void Put(int bin, Bin value) const {
    target_.re[bin] += value.real();
    target_.im[bin] += value.imag();
  }

  // Place 4.25 gives three quarters to bin 4 and one quarter to bin 5. What falls past the count
  // is dropped.
  void SpreadBin(float place, Bin value) const {
    const int below = static_cast<int>(place);
    const float upperShare = place - static_cast<float>(below);
    if (below <= count_) Put(below, (1 - upperShare) * value);
    if (below < count_) Put(below + 1, upperShare * value);
  }

  static float RandomWeight(int bin, float depth) {
    // Stops at 14 so that the next row exists; a depth of 15 then takes row 15 in full.
    const int row = std::min(static_cast<int>(depth), kRandomRows - 2);
    const auto weightIn = [=](int index) {
      // At a depth of 0 each weight is 1. At 1 a random value of -0.5 gives 1, while values from 0
      // up silence the bin. The deeper, the fewer harmonics survive and the stronger they get.
      return (depth + 1) * std::max(0.0f, 1 - (1 + kSpectralRandomTable[index][bin]) * depth);
    };
    return Lerp(weightIn(row), weightIn(row + 1), depth - static_cast<float>(row));
  }

  /// Harmonics of a like strength turn into each other, since mixing them could cancel both.
  static Bin BlendHarmonics(Bin from, Bin to, float share) {
    constexpr float kNoiseFloor = 0.001f;
    const float magnitude = Lerp(Magnitude(from), Magnitude(to), share);
    // The floor avoids a division by zero and lets two nearly silent bins count as alike.
    const float balance = (Magnitude(to) + kNoiseFloor) / (Magnitude(from) + kNoiseFloor);
    if (balance > 0.5f && balance < 2) return std::polar(magnitude, Lerp(std::arg(from), std::arg(to), share));
    // A silent side adds no direction: from 0 to 0.4 at a share of 0.5, the result is 0.2 times
    // half a unit, 0.1.
    return magnitude * Lerp(UnitOr(from, {}), UnitOr(to, {}), share);
  }

  const FrameSpectrumBins& source_;
  FrameSpectrumBins& target_;
  const int count_;
  /// The odd bin that completes the last pair.
  const int lastOfPair_;
};

}  // namespace

// At an amount of 0.5 these kinds get a spacing or factor of 1, or an exponent of 0, which gives
// the source back.
bool IsNeutralAtMiddle(SpectralWarpKind kind) {
  using enum SpectralWarpKind;
  return kind == HarmStretch || kind == Inharmonic || kind == FibShift || kind == PhiScale || kind == FormantScale;
}

// From 0.5 to 1, the inverse of the octave that `SpectralShepard` adds at an amount of 0.
float ShepardPitchRatio(float amount) { return std::exp2(Clamp01(amount) - 1); }

void ApplySpectralWarp(const SpectralWarpSetting& warp, const FrameSpectrumBins& source, int binCount,
                       FrameSpectrumBins& target) {
  // Clears before anything is read, so `source` and `target` must be different objects.
  target = {};
  // A count of 0 still keeps the first harmonic, and no count can index past the arrays.
  const SpectralOperations operations(source, std::clamp(binCount, 1, kTopBin), target);
  const float amount = Clamp01(warp.amount), bipolar = 2 * amount - 1;
  switch (warp.kind) {
    case SpectralWarpKind::HarmStretch: return operations.SpectralStretch(std::exp2(4 * bipolar));
    case SpectralWarpKind::Inharmonic: return operations.SpectralInharmonic(1.2f * bipolar);
    case SpectralWarpKind::Smear: return operations.SpectralSmear(1 - std::pow(1 - amount, 3.0f));
    case SpectralWarpKind::Randomize: return operations.SpectralRandomize((kRandomRows - 1) * amount);
    case SpectralWarpKind::FibShift: return operations.SpectralStretch(std::pow(kGoldenRatio, 2 * bipolar));
    // The sign is reversed against `FibShift` because `SpectralScale` reads at a multiple of the
    // bin: a factor below 1 moves the content up.
    case SpectralWarpKind::PhiScale: return operations.SpectralScale(std::pow(kGoldenRatio, -2 * bipolar));
    case SpectralWarpKind::LowPass: return operations.SpectralLowPass(amount);
    case SpectralWarpKind::HighPass: return operations.SpectralHighPass(amount);
    case SpectralWarpKind::PhaseDisperse: return operations.SpectralPhaseDisperse(amount);
    case SpectralWarpKind::Vocode:
      // A ratio of 0 or less, or NaN, counts as 1.
      return operations.SpectralScale(std::exp2(-bipolar) * (warp.pitchRatio > 0 ? warp.pitchRatio : 1));
    case SpectralWarpKind::FormantScale: return operations.SpectralScale(std::exp2(-2 * bipolar));
    case SpectralWarpKind::ShepardTone: return operations.SpectralShepard(amount);
    case SpectralWarpKind::Off: break;
  }
  // Reached by `Off` and by a value that no case names.
  operations.PassThrough();
}
