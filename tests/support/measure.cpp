/*
 * Makes test signals and measures their level, spectrum and pitch. Amplitude weighs the signal
 * with Windowed and correlates it at one frequency; Spectrum uses the same window but transforms
 * all bins at once, and StrongestHz, CentroidHz and InharmonicDb read its result. PitchHz finds a
 * rough period by comparing the signal with itself, then refines it through StrongestHz. Nothing
 * is kept between calls.
 */
#include "support/measure.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <utility>

namespace test {
namespace {

using Complex = std::complex<double>;
constexpr double kTurn = 2 * std::numbers::pi;
constexpr double kWindowHalfWidthBins = 8;

/// The seven-term Blackman-Harris window, scaled so that a sine's transform has the sine's amplitude.
std::vector<Complex> Windowed(SignalView signal) {
  constexpr double kTerms[] = {0.27105140069342, -0.43329793923448, 0.21812299954311, -0.06592544638803,
                               0.01081174209837, -0.00077658482522, 0.00001388721735};
  std::vector<Complex> result(signal.size());
  for (size_t i = 0; i < signal.size(); ++i) {
    const double cosine = std::cos(kTurn * i / signal.size());
    // Chebyshev recurrence: current runs through cos(n * x) for n = 0, 1, 2 and so on, with
    // cos(-x) = cos(x) as the first previous value. In the middle of the window cosine is -1,
    // current alternates between 1 and -1, and the weight adds up to about 1.
    double weight = 0, current = 1, previous = cosine;
    for (const double term : kTerms) {
      weight += term * current;
      previous = std::exchange(current, 2 * cosine * current - previous);
    }
    // A sine sums to half its amplitude times the size times the first term, which this factor
    // undoes; a constant has no such half and shows doubled in bin 0.
    result[i] = signal[i] * weight * 2 / (kTerms[0] * signal.size());
  }
  return result;
}

template <class Samples>
double MagnitudeAt(const Samples& samples, double cyclesPerSample) {
  const Complex step = std::polar(1.0, -kTurn * cyclesPerSample);
  Complex sum = 0, phasor = 1;
  for (const auto& sample : samples) {
    sum += Complex(sample) * phasor;
    phasor *= step;
  }
  return std::abs(sum);
}

// In-place radix-2 transform, unscaled; the size must be a power of two, which Spectrum ensures.
void Transform(std::vector<Complex>& x) {
  const size_t size = x.size();
  // j is i with its bits reversed: for size 8, i = 1, 2, 3 give j = 4, 2, 6. Swapping only when i
  // < j keeps a pair from being swapped back.
  for (size_t i = 1, j = 0; i < size; ++i) {
    size_t bit = size / 2;
    for (; j & bit; bit /= 2) j ^= bit;
    if (i < (j ^= bit)) std::swap(x[i], x[j]);
  }
  for (size_t half = 1; half < size; half *= 2) {
    for (size_t k = 0; k < half; ++k) {
      const Complex twiddle = std::polar(1.0, -std::numbers::pi * k / half);
      for (size_t i = k; i < size; i += 2 * half) {
        const Complex odd = x[i + half] * twiddle;
        x[i + half] = x[i] - odd;
        x[i] += odd;
      }
    }
  }
}

// The spectrum holds N / 2 + 1 bins, so 513 of them at 48000 Hz lie 46.875 Hz apart.
double BinHz(const std::vector<double>& spectrum, double rate) { return rate / (2.0 * (spectrum.size() - 1)); }

/// Where a parabola through three neighbours turns, from the middle one.
double Vertex(double before, double at, double after) {
  const double bend = before - 2 * at + after;
  return bend == 0 ? 0 : 0.5 * (before - after) / bend;
}

/// How unlike the signal is to itself `lag` samples later, from 0 to about 1.
double Mismatch(SignalView signal, size_t lag) {
  // The tiny start makes silence give 0 rather than 0 / 0.
  double difference = 0, energy = 1e-30;
  for (size_t i = 0; i < std::min<size_t>(signal.size() / 2, 8192); ++i) {
    const double a = signal[i], b = signal[i + lag];
    difference += (a - b) * (a - b);
    energy += a * a + b * b;
  }
  return difference / energy;
}

}  // namespace

Signal Sine(double hz, int frames, double amplitude, double rate) {
  Signal signal(frames);
  for (int i = 0; i < frames; ++i) signal[i] = static_cast<float>(amplitude * std::sin(kTurn * hz * i / rate));
  return signal;
}

Signal WhiteNoise(int frames, double amplitude, std::uint32_t seed) {
  std::mt19937 random(seed);
  Signal signal(frames);
  for (float& sample : signal) sample = static_cast<float>(amplitude * (random() * 0x1p-31 - 1));
  return signal;
}

Signal Impulse(int frames, int at) {
  Signal signal(frames);
  signal[at] = 1;
  return signal;
}

SignalView Between(SignalView signal, double from, double to, double rate) {
  // Times past the end clamp to it: 0.5 to 1 s of 36000 samples at 48000 Hz gives the last 12000.
  const auto index = [&](double seconds) { return std::min<size_t>(std::lround(seconds * rate), signal.size()); };
  return signal.subspan(index(from), index(to) - index(from));
}

double Db(double gain) { return 20 * std::log10(std::max(gain, 1e-15)); }
double Cents(double hz, double referenceHz) { return 1200 * std::log2(hz / referenceHz); }
double Peak(SignalView signal) {
  // Checked first, as NaN has no order for PeakIndex; infinity then fails a finite upper bound.
  if (!AllFinite(signal)) return INFINITY;
  return signal.empty() ? 0 : std::fabs(signal[PeakIndex(signal)]);
}

double Rms(SignalView signal) {
  double sum = 0;
  for (const double sample : signal) sum += sample * sample;
  return signal.empty() ? 0 : std::sqrt(sum / signal.size());
}

bool AllFinite(SignalView signal) {
  return std::ranges::all_of(signal, [](float sample) { return std::isfinite(sample); });
}

int FirstSound(SignalView signal, double threshold) {
  // Written as a negation so that NaN counts as sound.
  const auto found = std::ranges::find_if(signal, [&](float sample) { return !(std::fabs(sample) <= threshold); });
  return found == signal.end() ? -1 : static_cast<int>(found - signal.begin());
}

int PeakIndex(SignalView signal) {
  return static_cast<int>(std::ranges::max_element(signal, {}, [](float x) { return std::fabs(x); }) - signal.begin());
}

double LargestStep(SignalView signal) {
  return signal.empty() ? 0 : LargestDifference(signal.first(signal.size() - 1), signal.subspan(1));
}

double LargestDifference(SignalView a, SignalView b) {
  // std::max would pass over a NaN difference, so non-finite input is caught here.
  if (a.size() != b.size() || !AllFinite(a) || !AllFinite(b)) return INFINITY;
  double largest = 0;
  for (size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::fabs(double{a[i]} - b[i]));
  return largest;
}

double Amplitude(SignalView signal, double hz, double rate) { return MagnitudeAt(Windowed(signal), hz / rate); }

double ResponseDb(SignalView impulseResponse, double hz, double rate) {
  return Db(MagnitudeAt(impulseResponse, hz / rate));
}

std::vector<double> Spectrum(SignalView signal) {
  std::vector<Complex> bins = Windowed(signal.first(std::bit_floor(signal.size())));
  Transform(bins);
  std::vector<double> amplitudes(bins.size() / 2 + 1);
  for (size_t k = 0; k < amplitudes.size(); ++k) amplitudes[k] = std::abs(bins[k]);
  return amplitudes;
}

double StrongestHz(SignalView signal, double rate) {
  const std::vector<double> spectrum = Spectrum(signal);
  // The end bins are left out so that both neighbours exist.
  const size_t k = std::max_element(spectrum.begin() + 1, spectrum.end() - 1) - spectrum.begin();
  return (k + Vertex(Db(spectrum[k - 1]), Db(spectrum[k]), Db(spectrum[k + 1]))) * BinHz(spectrum, rate);
}

double PitchHz(SignalView signal, double rate) {
  constexpr double kUnlike = 0.5, kAlike = 0.15, kLowestHz = 20;
  if (signal.size() < 8) return 0;
  // At most 2400 at 48000 Hz; the other limit keeps lag + 1 inside the signal, and the size check
  // above keeps it from wrapping below zero.
  const size_t longest = std::min<size_t>(rate / kLowestHz, signal.size() / 2 - 2);
  // Small lags match trivially, so the search first leaves that region, then finds the first lag
  // that matches again, then walks down to its minimum. Silence stays in the first loop up to the
  // limit and gives 0.
  size_t lag = 1;
  while (lag < longest && Mismatch(signal, lag) < kUnlike) ++lag;
  while (lag < longest && Mismatch(signal, lag) > kAlike) ++lag;
  while (lag < longest && Mismatch(signal, lag + 1) < Mismatch(signal, lag)) ++lag;
  if (lag >= longest) return 0;
  const double period = lag + Vertex(Mismatch(signal, lag - 1), Mismatch(signal, lag), Mismatch(signal, lag + 1));
  // The strongest partial is a multiple of the fundamental, and can be measured far more finely than the period.
  const double rough = rate / period, strongest = StrongestHz(signal, rate);
  // With rough at 99.8 and strongest at 300 the ratio rounds to 3 and gives 100; the lower limit
  // of 1 avoids dividing by zero.
  const double fine = strongest / std::max(1.0, std::round(strongest / rough));
  return std::fabs(Cents(fine, rough)) < 30 ? fine : rough;
}

double CentroidHz(SignalView signal, double rate) {
  const std::vector<double> spectrum = Spectrum(signal);
  double weighted = 0, power = 1e-30;
  for (size_t k = 1; k < spectrum.size(); ++k) {
    weighted += k * spectrum[k] * spectrum[k];
    power += spectrum[k] * spectrum[k];
  }
  return weighted / power * BinHz(spectrum, rate);
}

double InharmonicDb(SignalView signal, double fundamentalHz, double rate) {
  const std::vector<double> spectrum = Spectrum(signal);
  const double binHz = BinHz(spectrum, rate);
  double worst = 0;
  for (size_t k = 0; k < spectrum.size(); ++k) {
    const double hz = k * binHz;
    // The distance to the nearest multiple: 890 Hz lies 10 Hz from 880 for a fundamental of 440. A
    // fundamental of 16 bins or less makes every bin harmonic.
    const bool harmonic = std::fabs(std::remainder(hz, fundamentalHz)) <= kWindowHalfWidthBins * binHz;
    if (!harmonic && hz >= 20 && hz <= 20000) worst = std::max(worst, spectrum[k]);
  }
  return Db(worst) - Db(std::ranges::max(spectrum));
}

}  // namespace test
