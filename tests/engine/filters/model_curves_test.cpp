/*
 * Sends quiet sines through each filter model and compares the level that comes out with a gain
 * computed independently from complex transfer functions. A probe holds one sine frequency and one
 * lane's settings; the curve functions build on its sections, and one switch picks the curve for a
 * model. Two further tests look at what a sine's level cannot show: saturation of a steady input,
 * and the timing of a click between channels.
 */
#include <gtest/gtest.h>

#include <complex>
#include <numbers>

#include "core_rig.h"

// Every model against its transfer function on paper, with another cutoff and resonance in each lane.
namespace kvnode {
namespace {

using namespace test;
using enum FilterModel;
using enum FilterResponse;
using Complex = std::complex<double>;
using std::numbers::phi, std::numbers::pi, std::numbers::sqrt2;

/// One frequency put to one lane of a filter.
struct Probe {
  // Held by reference, so the shape must outlive the probe.
  const FilterShape& shape;
  double hz, cutoffHz, resonance;

  /// The Laplace variable of a trapezoidal section tuned to `centreHz`.
  Complex S(double centreHz) const {
    // The tangents give the frequency warping of the bilinear transform. At the centre itself S is
    // exactly i, which makes `Low` there as large as q and `Band` equal to 1 for any q. Centres
    // stop at 0.45 of the rate, short of the tangent's pole.
    return {0, std::tan(pi * hz / kRate) / std::tan(pi * std::min(centreHz / kRate, 0.45))};
  }
  Complex Low(double centreHz, double q) const { return 1.0 / (S(centreHz) * (S(centreHz) + 1 / q) + 1.0); }
  Complex Band(double centreHz, double q) const { return S(centreHz) / q * Low(centreHz, q); }
  Complex Pole() const { return 1.0 / (1.0 + S(cutoffHz)); }
  Complex Delay(double samples) const { return std::polar(1.0, -2 * pi * hz / kRate * samples); }
  // A one-pole smoother that moves by `coefficient` of the remaining distance per sample: gain 1
  // at 0 Hz, and no effect at all when the coefficient is 1.
  Complex Lag(double coefficient) const { return coefficient / (1.0 - (1 - coefficient) * Delay(1)); }
  double Cube() const { return resonance * resonance * resonance; }
  double Q() const { return 0.7 + 11.3 * Cube(); }
};

// A smooth step down from 1 at `from` to 0 at `to`, flat at both ends; half-way between them it
// gives 1 - (3 - 1) * 0.25 = 0.5.
double Fall(double x, double from, double to) {
  const double t = std::clamp((x - from) / (to - from), 0.0, 1.0);
  return 1 - (3 - 2 * t) * t * t;
}

// All types share the low-pass denominator and differ in the numerator, so both tables must follow
// the order of `FilterResponse`. The morph goes from low-pass at 0 through band-pass at 0.5 to
// high-pass at 1: a setting of 0.3 gives side = -0.4 and the numerator 0.4 + 0.917 s.
Complex SvfSection(const Probe& p, double q) {
  const Complex s = p.S(p.cutoffHz);
  const double side = 2 * p.shape.svfMorph - 1;
  const Complex morph = std::max(-side, 0.0) + std::sqrt(1 - side * side) * s + std::max(side, 0.0) * s * s;
  const Complex plain[] = {1, s * s, s, s * s + 1.0, s * s - 1.0, s * s - s / q + 1.0};
  const Complex smooth[] = {1, s * s, s, s * s + 1.0, s, s * s + 1.0};
  const int type = static_cast<int>(p.shape.response);
  return p.Low(p.cutoffHz, q) * (p.shape.model == Morph ? morph : p.shape.model == Smooth ? smooth[type] : plain[type]);
}

// The second section has a fixed Q without a resonant peak, so resonance acts only once.
Complex SvfCurve(const Probe& p, double q) {
  return SvfSection(p, q) * (p.shape.slope24 || p.shape.model == Svf2x ? SvfSection(p, 1 / sqrt2) : 1);
}

// The feedback runs round four poles at either slope; only the output tap changes. At the cutoff
// the fourth power of a pole is -1/4, so the denominator reaches zero at k = 4. The factor 1 + k /
// 4 gives back part of the level that feedback takes from the lows. Types other than high-pass and
// band-pass use the low-pass tap.
Complex LadderCurve(const Probe& p) {
  const double k = 4.1 * (p.shape.slope24 ? 1 - std::pow(1 - p.resonance, 1.8888) : p.resonance);
  const Complex low = p.Pole(), high = 1.0 - low;
  const Complex pair = p.shape.response == HighPass   ? high * high
                       : p.shape.response == BandPass ? low * high
                                                      : low * low;
  return (1 + k / 4) * (p.shape.slope24 ? pair * pair : pair) / (1.0 + k * std::pow(low, 4));
}

// These two saturate more steeply on one side of zero; a sine meets the mean of both slopes.
Complex DiodeCurve(const Probe& p) {
  const double k = 0.35 + 3.5362 * (1 - std::pow(1 - p.resonance, 1.9517)), slope = (1 + 0.85 * 1.3) / 2;
  return (1 + k / 2) / (std::pow(p.Pole(), -4) + k * slope);
}

// The slope also stands in the numerator, as it acts on the input as well as the feedback.
// Multiplied out by the four poles, the feedback is 65% from the fourth pole and 35% from the
// third.
Complex AcidCurve(const Probe& p) {
  const double k = 4 * p.resonance, slope = (1.1 + 0.92) / 2;
  return (1 + 0.4 * k) * slope / (std::pow(p.Pole(), -4) + k * slope * (0.65 + 0.35 / p.Pole()));
}

// The feedback takes the band-pass between two poles, which is 1/2 at the cutoff, so the loop
// reaches its limit at k = 2. The factor in front removes 0 Hz, and the steep slope adds a second
// pair without feedback.
Complex ScreamCurve(const Probe& p) {
  const Complex pole = p.Pole();
  const auto stages = [&](double k) {
    const Complex first = pole / (1.0 - k * pole * (1.0 - pole)), second = first * pole;
    const Complex high = 1.0 - 2.0 * first + second, band = first - second;
    const Complex byType[] = {second, high, band, high + second, band, high + second};
    return byType[static_cast<int>(p.shape.response)];
  };
  return (1.0 - p.Lag(-std::expm1(-2 * pi * 30 / kRate))) * stages(2.05 * p.resonance) *
         (p.shape.slope24 ? stages(0) : 1);
}

// Each section is an all-pass that turns the cutoff by half a cycle, so an even number of them
// brings it back in phase. The feedback is kept to a band from about a twentieth of the cutoff to
// twenty times it.
Complex PhaserCurve(const Probe& p) {
  const double feedback = std::min((p.Q() - 0.5) / 9.5, 1.0), g = std::tan(pi * p.cutoffHz / kRate);
  const auto pole = [&](double gain) { return 1.0 / (1.0 + Complex(0, std::tan(pi * p.hz / kRate) * (1 / gain - 1))); };
  const Complex chain = std::pow(1.0 - 2.0 * p.Band(p.cutoffHz, 0.5), p.shape.slope24 ? 4 : 2);
  const Complex loop = feedback * chain * pole(std::min(20 * g / (1 + g), 0.9)) * (1.0 - pole(g / (1 + g) / 20));
  return 0.5 * (1.0 + (p.shape.phaserNegative ? -1 : 1) * (1 + feedback / 2) * chain / (1.0 - loop));
}

Complex CombCurve(const Probe& p) {
  const auto damping = [](const Probe& at) {
    return at.Lag(1 - std::pow(at.shape.combDamp, 88200 / kRate)) * at.Lag(-std::expm1(-2 * pi * 5000 / kRate));
  };
  // The whole loop turns the cutoff by exactly one cycle.
  const double delay = kRate / p.cutoffHz * (1 + std::arg(damping({p.shape, p.cutoffHz, 0, 0})) / (2 * pi));
  const double gain = std::lerp<double>(p.shape.combFeedback, 0.995, p.resonance);
  return 1 / (1 + gain * gain) / (1.0 - (p.shape.combNegative ? -gain : gain) * damping(p) * p.Delay(delay));
}

/// Half-way between E and I, with the mouth wide open.
Complex FormantCurve(const Probe& p) {
  // These centres belong to the vowel and mouth setting of the test that runs every model, and
  // must change with it. Ten times the cutoff doubles all bands: 200 Hz gives a scale of 0.5, 2000
  // Hz gives 1. Each band is 3 dB below the one before.
  constexpr double kHz[] = {400, 2065, 2745, 3500}, kWidthHz[] = {50, 95, 115, 200};
  const double scale = std::pow(p.cutoffHz / 2000, std::log10(2));
  Complex sum;
  for (int k = 0; k < 4; ++k) {
    sum += std::pow(10, -0.15 * k) *
           p.Band(kHz[k] * scale * (k ? 1 : sqrt2), kHz[k] / kWidthHz[k] * std::exp2(4 * p.resonance - 2));
  }
  return sum;
}

struct Resonance {
  double ratio, q, gain;
};

// Q grows with the harmonic's number, so all bands are equally wide in Hz unless `ninesQ` narrows
// the multiples of nine. With 1.5, harmonic 9 gets 9 * 1.5 / 2 = 6.75.
std::vector<Resonance> OnHarmonics(std::vector<int> numbers, double ninesQ = 1, double othersGain = 1) {
  std::vector<Resonance> bands;
  for (const int n : numbers) bands.push_back({1.0 * n, n * (n % 9 ? 1 : ninesQ) / 2, n % 9 ? othersGain : 1});
  return bands;
}

std::vector<Resonance> OnPowers(double base, int count, double q, int strongEvery, double weakGain) {
  std::vector<Resonance> bands;
  for (int k = 0; k < count; ++k) bands.push_back({std::pow(base, k), q, k % strongEvery ? weakGain : 1});
  return bands;
}

Complex SieveCurve(const Probe& p, const std::vector<Resonance>& bands, double fall, double norm, Complex after = 1) {
  const double q = 4 + 12 * p.Cube();
  Complex sum;
  for (int k = 0; const auto& [ratio, qFactor, gain] : bands)
    sum += gain / (1 + fall * k++) * Fall(ratio * p.cutoffHz, 18000, 20500) * p.Band(ratio * p.cutoffHz, qFactor * q);
  // The dry signal takes over as the lowest band nears the top. The first two ratios are compared
  // because one list starts 2, 1. With a lowest ratio of 3, a cutoff of 7000 Hz puts it at 21000
  // Hz and only dry signal is left.
  const double wet = Fall(std::min(bands[0].ratio, bands[1].ratio) * p.cutoffHz, 6000, 14000);
  return 1 - wet + wet * norm * std::sqrt(q / 4) * sum * after;
}

Complex LucasAllPasses(const Probe& p) {
  Complex chain = 1;
  for (const double hz : {300, 800, 2000, 5000}) chain *= 1.0 - 2.0 * p.Band(hz, 0.7);
  return chain;
}

Complex FibInvCurve(const Probe& p) {
  Complex chain = 1;
  for (const int n : {1, 1, 2, 3, 5, 8, 13, 21})
    chain *= 1.0 - Fall(n * p.cutoffHz, 18000, 20500) * p.Band(n * p.cutoffHz, n * (1 + 3 * p.Cube()));
  return chain;
}

Complex Expected(const Probe& p) {
  const double fc = p.cutoffHz;
  switch (p.shape.model) {
    // Q grows without bound as resonance nears 0.86, so this curve holds only below that; the
    // highest resonance tried, 0.6, gives about 3.04.
    case Svf: return SvfCurve(p, 0.5 / (1 - std::sqrt(p.resonance / 0.86)));
    case Svf2x: return SvfCurve(p, 0.5 + 13.5 * p.Cube());
    case Smooth: return SvfCurve(p, std::max(0.5 + 5.5 * std::sin(p.resonance * pi / 2), 0.8));
    case Morph: return SvfCurve(p, p.Q());
    case Ladder: return LadderCurve(p);
    case Diode: return DiodeCurve(p);
    case Acid: return AcidCurve(p);
    case Scream: return ScreamCurve(p);
    case Phaser: return PhaserCurve(p);
    case Comb: return CombCurve(p);
    case Formant: return FormantCurve(p);
    case FibInv: return FibInvCurve(p);
    case Phi: return p.Low(fc, p.Q()) + Fall(phi * fc, 18000, 20500) * p.Q() * p.Band(phi * fc, p.Q());
    case PhiPow: return p.Low(phi * fc, p.Q()) * p.Low(phi * phi * fc, p.Q()) * p.Low(phi * phi * phi * fc, p.Q());
    case Fib: return SieveCurve(p, OnHarmonics({1, 2, 3, 5, 8, 13, 21, 34, 55}), 0.1, 0.93858);
    case FibPlus: return SieveCurve(p, OnPowers(phi, 15, 1.5, 1, 1), 0.1, 0.91312);
    case ThreeSixNine:
      return SieveCurve(p, OnHarmonics({3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 42, 45, 48, 51}, 1.5, 0.5),
                        0.08, 1.14778);
    case ThreeSixNinePlus: return SieveCurve(p, OnHarmonics({3, 6, 9, 12, 18, 24, 36, 48}, 1.5), 0.08, 0.99119);
    case Pi: return SieveCurve(p, OnPowers(std::pow(pi, 0.25), 20, 2, 4, 0.35), 0.07, 0.95138);
    case PiDig: return SieveCurve(p, OnHarmonics({2, 6, 7, 12, 21, 23, 29, 34, 37, 42, 50}), 0.08, 0.99518);
    case Rt2: return SieveCurve(p, OnPowers(sqrt2, 12, 1, 2, 0.25), 0.1, 0.88743);
    case Rt3:
      return SieveCurve(p, OnPowers(std::sqrt(3), 12, 1, 2, 0.25), 0.1, 0.9669,
                        p.Lag(-std::expm1(-2 * pi * std::min(8 * fc, 20500.0) / kRate)));
    case Rt5: return SieveCurve(p, OnPowers(std::sqrt(5), 8, 1, 2, 0.25), 0.1, 0.98628);
    case Lucas: return SieveCurve(p, OnHarmonics({2, 1, 3, 4, 7, 11, 18, 29, 47}), 0.1, 0.8858, LucasAllPasses(p));
    case Prime:
      return SieveCurve(p, OnHarmonics({2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47}), 0.08, 0.92013);
  }
  return 0;
}

void ExpectItsCurve(FilterShape shape) {
  // The level is low enough to keep saturating models almost linear, and the first 10240 samples
  // are dropped so that ringing has died away. Both levels are raised to the floor before
  // comparing, so the exact depth of a notch below -70 dB does not matter.
  constexpr double kLevel = 0.002, kFloorDb = -70;
  constexpr int kSettle = 10240, kMeasured = 2048;
  const Float8 cutoffs = {400, 500, 600, 1000, 1200, 2000, 3000, 7000};
  shape.resonance = {0.3f, 0, 0.6f, 0.1f, 0.5f, 0.4f, 0.2f, 0.55f};
  shape.sampleRate = kRate;
  const double toleranceDb = shape.model == Diode || shape.model == Acid || shape.model == Comb ? 0.5 : 0.02;
  for (const double hz : {410, 1190, 3050, 9100}) {
    const auto output = RunFilterModel(shape, Sine(hz, kSettle + kMeasured, kLevel), [&](int) { return cutoffs; });
    for (int lane = 0; lane < kLanes; ++lane) {
      const double heard = Db(Amplitude(SignalView(output[lane]).last(kMeasured), hz) / kLevel);
      const double expected = Db(std::abs(Expected({shape, hz, cutoffs[lane], shape.resonance[lane]})));
      EXPECT_NEAR(std::max(heard, kFloorDb), std::max(expected, kFloorDb), toleranceDb)
          << "model " << static_cast<int>(shape.model) << ", type " << static_cast<int>(shape.response) << ", steep "
          << shape.slope24 << ", lane " << lane << ", " << hz << " Hz";
    }
  }
}

TEST(FilterModels, EachHasItsCurveInEveryLane) {
  for (int model = 0; model < kNumFilterModels; ++model) {
    ExpectItsCurve({.model = static_cast<FilterModel>(model),
                    .svfMorph = 0.3f,
                    .combFeedback = 0.6f,
                    .combDamp = 0.4f,
                    .vowel = 0.375f,
                    .formantY = 1});
  }
}

TEST(FilterModels, TypesSlopesAndPolaritiesHaveTheirCurves) {
  for (const bool steep : {false, true}) {
    for (const FilterModel model : {Svf, Smooth, Ladder, Scream})
      for (const FilterResponse type : {LowPass, HighPass, BandPass, Notch, Peak, AllPass})
        ExpectItsCurve({.model = model, .response = type, .slope24 = steep});
    ExpectItsCurve({.model = Morph, .slope24 = steep, .svfMorph = 0.8f});
    ExpectItsCurve({.model = Phaser, .slope24 = steep, .phaserNegative = true});
  }
  ExpectItsCurve({.model = Comb, .combFeedback = 0.5f, .combNegative = true});
}

TEST(FilterModels, TheDoubledSvfRoundsOffWhatExceedsItsKnee) {
  // A steady input settles to its shaped value, read from the last sample. Level 0.6 is under the
  // knee at 0.66 and passes unchanged, 1.0 comes out at about 0.924, and -3 is held at -1.
  for (const auto& [level, expected] : {std::pair{0.6f, 0.6}, {1.0f, 0.66 + 0.34 * 28 / 36}, {-3.0f, -1.0}}) {
    const auto output = RunFilterModel({.model = Svf2x}, Signal(1024, level), [](int) { return Float8(2000); });
    EXPECT_NEAR(output[0].back(), expected, 1e-4);
  }
}

// The two channels of a comb feed each other the states of their loops as they stood before the sample, so a click on
// the left reaches the right one sample after it has been round the left loop, and not at all without cross-feed.
TEST(FilterModels, ACombsCrossFeedTakesAClickToTheOtherSideASampleAfterItsOwnLoop) {
  for (const float cross : {0.0f, 0.5f}) {
    for (const float hz : {12000.0f, 3000.0f, 1100.0f}) {
      const FilterShape shape = {.model = Comb, .sampleRate = kRate, .combFeedback = 0.5f, .combCross = cross};
      FilterCore core;
      core.Prepare(shape.sampleRate, 1);
      core.Configure(shape);
      LaneSignal cutoff;
      cutoff.SetSteady(hz);
      SourceRun run;
      for (int i = 0; i < kMaxVoiceChunk; ++i) run.left[i] = run.right[i] = 0.0f;
      run.left[0] = 1.0f;
      const FilterCoreRun runs[] = {{0, run.left.data(), run.right.data()}};
      core.Process(runs, {cutoff, cutoff}, kMaxVoiceChunk, 1);
      const auto first = [](const auto& channel, int from) {
        int i = from;
        while (i < kMaxVoiceChunk && channel[i][0] == 0) ++i;
        return i;
      };
      // The search starts after frame 0, which holds the click itself. The assertion then makes
      // sure that the frame after the echo still lies in the chunk; a result of `kMaxVoiceChunk`
      // means that nothing was heard.
      const int echo = first(run.left, 1);
      ASSERT_LT(echo + 1, kMaxVoiceChunk) << hz;
      EXPECT_EQ(first(run.right, 0), cross > 0 ? echo + 1 : kMaxVoiceChunk) << cross << " " << hz;
    }
  }
}

}  // namespace
}  // namespace kvnode
