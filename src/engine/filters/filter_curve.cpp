/*
 * Works out how loud and how shifted in phase a filter passes one steady frequency, from its
 * settings alone and without running any audio. The constructor turns the settings into a shape,
 * the drive's small-signal gain and, for a driven state-variable model, a linear recursion.
 * `Response` then makes z, a delay of one sample at the frequency asked for, multiplies the drive
 * by the chosen model's function of z and mixes in the dry signal; `Db` turns the result into a
 * level. The models here must change together with the classes that make the sound, or the curve
 * departs from what is heard.
 */
#include "engine/filters/filter_curve.h"

#include <numbers>

#include "dsp/one_pole.h"
#include "engine/filters/comb8.h"
#include "engine/filters/filter_laws.h"
#include "engine/filters/filter_slot.h"
#include "engine/filters/filter_unit.h"
#include "engine/filters/formant8.h"
#include "engine/filters/ladder_models.h"
#include "engine/filters/sieve_series.h"
#include "engine/filters/svf_bank8.h"

// Each model below is the transfer function of the structure that its class in this folder runs, with the saturators
// taken at their slope through zero; the constants are theirs.
namespace kvnode {
namespace {

using Complex = std::complex<double>;

constexpr double kPhi = std::numbers::phi;
constexpr float kLowestCutoffHz = 20, kHighestCutoffHz = 20000;
constexpr double kFloorDb = -120, kTinyDivisor = 1e-20;

// `std::norm` is the squared magnitude, so the limit of 1e-20 means a divisor smaller than 1e-10,
// which is the value that takes its place. A pole that falls right on the frequency asked for thus
// gives a very high peak, not an infinity.
Complex Divide(Complex a, Complex b) { return a / (std::norm(b) < kTinyDivisor ? Complex(1e-10) : b); }

/// tan(pi * hz / rate) of a frequency kept within the models' range.
double Warp(double hz, double rate, double lowestHz = kLowestFilterHz, double highestShare = kHighestFilterShare) {
  // With this g a trapezoidal section has its corner exactly at `hz`, since (1 - z) / (1 + z)
  // there is j * tan(pi * hz / rate). The upper share keeps the tangent away from half the rate,
  // where it runs off to infinity.
  return std::tan(std::numbers::pi * std::clamp(hz, lowestHz, highestShare * rate) / rate);
}

struct SvfOutputs {
  Complex low, band, high;
};

/// A trapezoidal state-variable section; its band output peaks at Q.
SvfOutputs Svf(Complex z, double g, double damping) {
  const Complex plus = 1.0 + z, minus = 1.0 - z;
  // The analogue prototype multiplied through by (1 + z) squared, so nothing divides by zero at
  // half the rate, where z is -1. At 0 Hz z is 1 and the denominator 4 * g * g, which makes low 1
  // and the other two 0.
  const Complex denominator = minus * minus + damping * g * minus * plus + g * g * plus * plus;
  return {Divide(g * g * plus * plus, denominator), Divide(g * minus * plus, denominator),
          Divide(minus * minus, denominator)};
}

/// The band-pass at 0 dB on its peak, and the all-pass made of it.
Complex BandPass(Complex z, double g, double damping) { return damping * Svf(z, g, damping).band; }
// The band-pass is 1 at its centre, so the all-pass is 1 - 2 = -1 there, and it is 1 at 0 Hz and
// at half the rate.
Complex AllPass(Complex z, double g, double damping) { return 1.0 - 2.0 * BandPass(z, g, damping); }

/// A trapezoidal one-pole low-pass whose stage gain is g / (1 + g).
Complex OnePoleStage(Complex z, double gain) { return Divide(gain * (1.0 + z), 1.0 + (2 * gain - 1) * z); }
/// A plain one-pole smoother: y += c (x - y).
Complex Lag(Complex z, double coefficient) { return Divide(coefficient, 1.0 - (1 - coefficient) * z); }

double Smooth01(double x) { return SmoothStep(std::clamp(x, 0.0, 1.0)); }

bool IsSvfModel(FilterModel model) {
  return model == FilterModel::Svf || model == FilterModel::Svf2x || model == FilterModel::Smooth ||
         model == FilterModel::Morph;
}

/// The positive and the negative slope of the diode's and the acid's saturators, which meet in their mean.
constexpr double kDiodeBackSlope = (1 + 0.85 * 1.3) / 2, kAcidInputSlope = (1.1 + 0.92) / 2;

}  // namespace

float FilterModelRate(FilterModel model, double hostRate, bool oversampled) {
  // The two reasons to double do not add up: a model that needs doubling and is also oversampled
  // still runs at twice the host rate, not four times. A host rate that already counts as high is
  // never doubled.
  const bool doubled = !IsHighFilterRate(hostRate) && (oversampled || NeedsDoubling(model));
  return static_cast<float>(doubled ? 2 * hostRate : hostRate);
}

FilterCurve::FilterCurve(const FilterCurveSettings& settings)
    : settings_(settings),
      shape_(ShapeOf(settings.tone)),
      rate_(settings.modelRate),
      cutoffHz_(std::clamp(settings.tone.cutoffHz, kLowestCutoffHz, kHighestCutoffHz)) {
  const float resonance = Clamp01(settings.tone.resonance);
  // The shape holds a value for each lane, but a curve has only one, so every lane gets the same
  // and the code below reads lane 0. `DriveBlend` and `DrivenSvf` take their values from this
  // shape, so it has to be filled before they are called.
  shape_.resonance.fill(resonance);
  shape_.drive.fill(FilterDriveCompensation(shape_.model, Clamp01(settings.tone.drive), resonance));
  shape_.bankMix = Clamp01(settings.bankMix);
  shape_.sampleRate = settings.modelRate;

  // The drive's saturator ahead of the model. Like every saturator that averages its input over the last step, it is
  // a two-tap mean at low levels.
  const double drive = shape_.drive[0], gain = std::pow(10.0, drive);
  // The drive is a power of ten, and dividing by the root of `madeUp` gives part of the gain back.
  // A drive of 1 is a gain of 10: the slope is 10 / sqrt(5.5), about 4.26, for the ladder and 10 /
  // sqrt(10), about 3.16, for the others. A drive of 0 gives a slope of 1 for both.
  const double madeUp = shape_.model == FilterModel::Ladder ? 0.5 * (1 + gain) : gain;
  driveBlend_ = DriveBlend(shape_)[0];
  driveSlope_ = gain / std::sqrt(madeUp);

  if (IsSvfModel(shape_.model)) {
    const bool fades = shape_.model == FilterModel::Svf || shape_.model == FilterModel::Svf2x;
    // Two of the models fade their loop's saturators in with the drive's blend; the smooth and the
    // morph model switch them fully on once the drive passes its least value. At 0 no recursion is
    // made, and `SvfModel` uses the closed form.
    const double saturation = fades ? driveBlend_ : drive > kLeastFilterDrive ? 1 : 0;
    if (saturation > 0) drivenSvf_ = DrivenSvf(saturation);
  }
}

std::complex<double> FilterCurve::Response(double hz) const {
  // Frequencies above half the rate are held there, so the curve runs on level instead of folding
  // back.
  const double w = std::min(2 * std::numbers::pi * hz / rate_, std::numbers::pi);
  const Complex z = std::polar(1.0, -w);
  const Complex driven = (1 - driveBlend_) + driveBlend_ * driveSlope_ * 0.5 * (1.0 + z);
  const Complex wet = driven * (shape_.model == FilterModel::Comb ? CombModel(z, w) : ModelResponse(z));
  const double share = Clamp01(settings_.tone.mix);
  // The dry share is added as a complex number, before any magnitude is taken, so the model's
  // phase counts: a wet signal turned by 180 degrees cancels the dry one at equal shares.
  return share * wet + (1 - share);
}

float FilterCurve::Db(double hz) const {
  // A perfect notch has a magnitude of 0, whose logarithm is minus infinity; the floor turns that
  // into -120 dB.
  return static_cast<float>(std::max(20 * std::log10(std::abs(Response(hz))), kFloorDb));
}

std::complex<double> FilterCurve::ModelResponse(std::complex<double> z) const {
  switch (shape_.model) {
    case FilterModel::Ladder:
    case FilterModel::Diode:
    case FilterModel::Acid:
    case FilterModel::Scream: return LadderModel(z);
    case FilterModel::Formant: return FormantModel(z);
    case FilterModel::Phaser: return PhaserModel(z);
    case FilterModel::FibInv: return FibInvModel(z);
    case FilterModel::Phi:
    case FilterModel::PhiPow: return PhiModel(z);
    // The sieve models are told apart by their table, not by a case each. Whatever has no series
    // is taken as a state-variable filter, so a new model needs its own case here.
    default: return FindSieveSeries(shape_.model) ? SieveModel(z) : SvfModel(z);
  }
}

std::complex<double> FilterCurve::PhiModel(std::complex<double> z) const {
  const double damping = 1 / CurveToQ(shape_.resonance[0]), highestHz = std::min(0.45 * rate_, 20500.0);
  Complex y = 1;
  if (shape_.model == FilterModel::PhiPow) {
    double hz = cutoffHz_;
    // The cutoff is multiplied before each use, so the first stage already lies above it: a cutoff
    // of 1000 Hz puts the three low-passes near 1618, 2618 and 4236 Hz.
    for (int stage = 0; stage < 3; ++stage) y *= Svf(z, Warp(hz *= kPhi, rate_), damping).low;
  } else {
    const double peakHz = kPhi * cutoffHz_, fadeFromHz = std::min(0.4 * rate_, 18000.0);
    // The peak fades out before it reaches the top of the range, instead of piling up there. At a
    // rate of 48000 the fade runs from 18000 to 20500 Hz, which is a cutoff of about 11125 to
    // 12670 Hz.
    const double fade = 1 - Smooth01((peakHz - fadeFromHz) / (highestHz - fadeFromHz));
    y = Svf(z, Warp(cutoffHz_, rate_), damping).low +
        fade * Svf(z, Warp(std::min(peakHz, highestHz), rate_), damping).band;
  }
  return BankMix(y);
}

std::complex<double> FilterCurve::SvfModel(std::complex<double> z) const {
  if (drivenSvf_) return drivenSvf_->Response(z);
  const SvfWeights weights = SvfWeightsOf(shape_);
  const double g = Warp(cutoffHz_, rate_, shape_.model == FilterModel::Smooth ? 20 : kLowestFilterHz);
  const auto mixed = [&](double damping) {
    const SvfOutputs y = Svf(z, g, damping);
    return double{weights.low} * y.low + (weights.band + weights.dampedBand * damping) * y.band +
           double{weights.high} * y.high;
  };
  Complex h = mixed(1 / SvfQOf(shape_, shape_.resonance[0]));
  // The steep form repeats the same mix of outputs in a second section. Its damping is fixed at
  // the root of 2, a Q of about 0.71, so only the first section's peak follows the resonance.
  if (shape_.slope24 || shape_.model == FilterModel::Svf2x) h *= mixed(std::numbers::sqrt2);
  return h;
}

// The state: the first section's two integrators, what their saturators last took in, and the second section.
LinearRecursion<6> FilterCurve::DrivenSvf(double saturation) const {
  // The saturator's gain and make-up meet in this slope.
  constexpr double kSaturatorSlope = 0.65 * 1.538;
  const SvfWeights weights = SvfWeightsOf(shape_);
  const double g = Warp(cutoffHz_, rate_), firstDamping = 1 / SvfQOf(shape_, shape_.resonance[0]);
  const bool steep = shape_.slope24 || shape_.model == FilterModel::Svf2x;
  const auto section = [&](double x, double damping, double& band, double& low) {
    // High depends on the band and low outputs of the same sample, which depend on it in turn.
    // Putting their equations into its own and solving for it gives this divisor, so the loop has
    // no delay of a sample.
    const double high = (x - (damping + g) * band - low) / ((damping + g) * g + 1);
    const double bandOut = g * high + band, lowOut = g * bandOut + low;
    band = bandOut + g * high;
    low = lowOut + g * bandOut;
    return weights.low * lowOut + (weights.band + weights.dampedBand * damping) * bandOut + weights.high * high;
  };
  return LinearRecursion<6>([&](const LinearRecursion<6>::State& s, double x) {
    LinearRecursion<6>::Step step{s, 0};
    auto& n = step.next;
    double y = section(x, firstDamping, n[0], n[1]);
    for (int i : {0, 1}) {
      const double raw = n[i];
      // The slope is 0.65 * 1.538, about 0.9997, so at low levels the saturator hardly alters the
      // level. What it does change is the averaging with the raw value of the step before, which
      // the closed form in `SvfModel` does not have.
      n[i] = Lerp(raw, kSaturatorSlope * 0.5 * (raw + s[i + 2]), saturation);
      n[i + 2] = raw;
    }
    if (steep) y = section(y, std::numbers::sqrt2, n[4], n[5]);
    step.output = y;
    return step;
  });
}

std::complex<double> FilterCurve::LadderModel(std::complex<double> z) const {
  const double g = Warp(cutoffHz_, rate_), resonance = shape_.resonance[0];
  const Complex one = OnePoleStage(z, g / (1 + g)), two = one * one, three = two * one, four = two * two;
  using enum FilterResponse;
  switch (shape_.model) {
    case FilterModel::Ladder: {
      const double curve = DriveCurve(static_cast<float>(resonance), shape_.slope24);
      const double feedback = curve * (1 + shape_.emphasis * 2 / 3.0), inputGain = 1 + 0.25 * curve;
      const bool steep = shape_.slope24;
      // With h = 1 - one, the high-pass sums are h to the second and to the fourth power. The
      // band-pass sums are one * h and minus its square, so the steep band-pass comes out
      // inverted, which matters when the dry signal is mixed in.
      const Complex output = shape_.response == BandPass ? (steep ? 2.0 * three - two - four : one - two)
                             : shape_.response == HighPass
                                 ? (steep ? 1.0 - 4.0 * one + 6.0 * two - 4.0 * three + four : 1.0 - 2.0 * one + two)
                                 : (steep ? four : two);
      return inputGain * Divide(output, 1.0 + feedback * four);
    }
    case FilterModel::Diode: {
      // The feedback goes from 0.35 to about 3.89. With the back slope of 1.0525 the loop gain
      // ends near 4.09, just past the 4 at which four equal stages sustain a tone at the cutoff.
      const double feedback = 0.35 + 3.5362 * (1 - std::pow(1 - resonance, 1.9517));
      return Divide(four, 1.0 + kDiodeBackSlope * feedback * four) * (1 + 0.5 * feedback);
    }
    case FilterModel::Acid: {
      const double feedback = 4 * resonance;
      // The loop is fed from a blend of the third and the fourth stage, while the output is the
      // fourth alone. The last factor only partly makes up for the lost bass: at full resonance
      // the gain at 0 Hz is about 0.52.
      const Complex loop = 0.65 * four + 0.35 * three;
      return Divide(kAcidInputSlope * four, 1.0 + kAcidInputSlope * feedback * loop) * (1 + 0.4 * feedback);
    }
    default: {
      // Scream: a band-pass fed back into two stages, behind a high-pass that keeps its offset out.
      const std::array<float, 3> weights = ScreamWeights(shape_.response);
      const double w[] = {weights[0], weights[1], weights[2]};
      // one - two peaks at 0.5 on the cutoff, so the loop gain there is 1.025 * resonance. A
      // resonance of 0.5 raises the cutoff by 1 / (1 - 0.5125), about 2.05.
      const Complex solved = Divide(1.0, 1.0 - 2.05 * resonance * (one - two));
      Complex h = w[0] + (w[1] * one + w[2] * two) * solved;
      if (shape_.slope24) h *= w[0] + w[1] * one + w[2] * two;
      return h * (1.0 - Lag(z, OnePoleCoefficientForHz(30, rate_)));
    }
  }
}

std::complex<double> FilterCurve::CombModel(std::complex<double> z, double w) const {
  // These limits, and the 88200, 5000 and 0.05 below, repeat those of `Comb8` and have to stay
  // equal to them.
  constexpr float kMostFeedback = 0.995f, kMostDamping = 0.95f, kMostCross = 0.95f;
  const float rate = static_cast<float>(rate_);
  // A damping of 0.5 gives a coefficient of 0.5 at a rate of 88200 and 1 - 0.5 * 0.5 = 0.75 at
  // 44100. A damping of 0 gives 1, which passes everything.
  const float first = 1 - std::pow(Clamp(shape_.combDamp, 0, kMostDamping), 88200 / rate);
  const float second = OnePoleCoefficientForHz(5000, rate_);
  const double longest = 4 + static_cast<int>(0.05f * rate) - 2.0;
  const double delay =
      std::clamp<double>(CombDelayForCutoff(static_cast<float>(cutoffHz_), rate, first, second), 2, longest);
  // The resonance covers what the feedback setting leaves below 0.995: a setting of 0.5 with a
  // resonance of 0.5 gives 0.7475, and full resonance gives 0.995 at any setting.
  const double gain = Lerp(Clamp(shape_.combFeedback, 0, kMostFeedback), kMostFeedback, shape_.resonance[0]);
  const double sign = shape_.combNegative ? -1 : 1;
  // Both channels alike: the other channel's feedback adds to this one's.
  const double feedback = sign * (gain + (1 - gain) * Clamp(shape_.combCross, 0, kMostCross));

  // The line is read between two samples by a Catmull-Rom curve.
  const double whole = std::floor(delay), t = delay - whole;
  // The weights add up to 1. At t = 0 they are 0, 1, 0, 0, which is the sample `whole` steps back;
  // at t = 0.5 they are -0.0625, 0.5625, 0.5625, -0.0625.
  const double taps[] = {(-t * t * t + 2 * t * t - t) / 2, (3 * t * t * t - 5 * t * t + 2) / 2,
                         (-3 * t * t * t + 4 * t * t + t) / 2, (t * t * t - t * t) / 2};
  Complex read = 0;
  for (int i = 0; i < 4; ++i) read += taps[i] * std::polar(1.0, -w * (whole - 1 + i));
  const Complex loop = feedback * Lag(z, first) * Lag(z, second) * read;
  return Divide(1 / (1 + gain * gain), 1.0 - loop);
}

std::complex<double> FilterCurve::FormantModel(std::complex<double> z) const {
  // 0.30103 is the decimal logarithm of 2, so ten times the cutoff doubles the formants' scale:
  // 200 Hz gives 0.5, 2000 Hz gives 1 and 20000 Hz gives 2.
  const float scale = Clamp(std::exp2(0.30103f * std::log2(static_cast<float>(cutoffHz_) / 2000)), 0.25f, 2.0f);
  const auto bands =
      ComputeVowelFormants<float>(shape_.vowel, shape_.formantY, scale, shape_.resonance[0], shape_.sampleRate);
  Complex sum = 0;
  for (const auto& band : bands) sum += static_cast<double>(band.gain) * BandPass(z, Warp(band.hz, rate_), 1 / band.q);
  return sum;
}

// The filter pop-up draws this too: the sections as the phaser runs them, second-order all-passes of damping 2 on the
// warped cutoff, held below 0.49 of the rate, not a curve of its own beside the sound.
std::complex<double> FilterCurve::PhaserModel(std::complex<double> z) const {
  const double g = Warp(cutoffHz_, rate_, kLowestFilterHz, 0.49), stageGain = g / (1 + g);
  // A Q of 0.5 or less counts as no feedback and a Q of 10 or more as full feedback; 5.25 gives
  // 0.5.
  const double resonance = Clamp01((CurveToQ(shape_.resonance[0]) - 0.5f) / 9.5f);
  const Complex section = AllPass(z, g, 2);
  const Complex sections = shape_.slope24 ? section * section * section * section : section * section;
  // These two act on the feedback only and keep it to a wide band around the cutoff. At 0 Hz the
  // high-pass is 0, so the loop cannot build up an offset even at full resonance.
  const Complex lowPass = OnePoleStage(z, std::min(20 * stageGain, 0.9)),
                highPass = 1.0 - OnePoleStage(z, stageGain / 20);
  const Complex swept = sections * Divide(1 + 0.5 * resonance, 1.0 - resonance * lowPass * highPass * sections);
  return 0.5 * (1.0 + (shape_.phaserNegative ? -1.0 : 1.0) * swept);
}

std::complex<double> FilterCurve::SieveModel(std::complex<double> z) const {
  // The pointer is not checked here: `ModelResponse` comes this way only after it has found a
  // series.
  const SieveSeries& series = *FindSieveSeries(shape_.model);
  // The cube keeps the bands wide over much of the knob's travel: q is 4 at a resonance of 0, 5.5
  // at 0.5 and 16 at 1.
  const double r = shape_.resonance[0], q = 4 + 12 * r * r * r;
  const double fadeFromHz = std::min(0.4 * rate_, 18000.0), highestHz = std::min(0.45 * rate_, 20500.0);
  Complex sum = 0;
  for (int k = 0; k < series.count; ++k) {
    const SieveSeries::Band& band = series.bands[k];
    const double hz = band.ratio * cutoffHz_, fade = 1 - Smooth01((hz - fadeFromHz) / (highestHz - fadeFromHz));
    if (band.gain * fade > 0)
      sum += band.gain * fade * BandPass(z, Warp(std::min(hz, highestHz), rate_), 1 / q / band.q);
  }
  using enum SieveSeries::After;
  if (series.after == LowPass)
    sum *= Lag(z, 1 - std::exp(-2 * std::numbers::pi * std::min(series.amount * cutoffHz_, highestHz) / rate_));
  if (series.after == AllPasses) {
    // These four stay at their frequencies whatever the cutoff is.
    for (const double hz : {300.0, 800.0, 2000.0, 5000.0}) sum *= AllPass(z, Warp(hz, rate_), 1 / 0.7);
  }
  // As the lowest band rises from 6000 to 14000 Hz, the bank gives way to the dry signal, so a
  // cutoff opened fully passes the input.
  const double closed = shape_.bankMix * (1 - Smooth01((series.lowestRatio * cutoffHz_ - 6000) / 8000));
  return closed * series.norm * std::sqrt(q / 4) * sum + (1 - closed);
}

std::complex<double> FilterCurve::FibInvModel(std::complex<double> z) const {
  constexpr double kRatios[] = {1, 1, 2, 3, 5, 8, 13, 21};
  const double r = shape_.resonance[0], q = 4 + 12 * r * r * r;
  const double fadeFromHz = std::min(0.4 * rate_, 18000.0), highestHz = std::min(0.45 * rate_, 20500.0);
  Complex y = 1;
  for (const double ratio : kRatios) {
    const double hz = ratio * cutoffHz_, depth = 1 - Smooth01((hz - fadeFromHz) / (highestHz - fadeFromHz));
    // Each factor is a notch, complete at its centre while `depth` is 1. Its Q grows with the
    // ratio, so all notches are equally wide in Hz, 4 / q of the cutoff, until the upper limit
    // holds their frequency. The ratio 1 comes twice and deepens the notch at the cutoff.
    y *= 1.0 - depth * BandPass(z, Warp(std::min(hz, highestHz), rate_), 4 / (ratio * q));
  }
  return BankMix(y);
}

}  // namespace kvnode
