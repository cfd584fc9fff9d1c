#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

/// Test signals, and measurements that share no code with what they measure.
namespace test {

using Signal = std::vector<float>;
using SignalView = std::span<const float>;

inline constexpr double kRate = 48000;

Signal Sine(double hz, int frames, double amplitude = 1, double rate = kRate);
/// Even white noise in ±`amplitude`.
Signal WhiteNoise(int frames, double amplitude = 1, std::uint32_t seed = 1);
Signal Impulse(int frames, int at = 0);
/// The part between two times in seconds.
SignalView Between(SignalView signal, double from, double to, double rate = kRate);

/// -300 for silence.
double Db(double gain);
double Cents(double hz, double referenceHz);
double Peak(SignalView signal);
double Rms(SignalView signal);
bool AllFinite(SignalView signal);
/// The index of the first sample above `threshold` in size; -1 when there is none.
int FirstSound(SignalView signal, double threshold = 0);
int PeakIndex(SignalView signal);
/// The largest step between neighbouring samples: a measure of clicks.
double LargestStep(SignalView signal);
double LargestDifference(SignalView a, SignalView b);

/// The amplitude of the steady partial at `hz`, through a window whose leakage lies below -150 dB from 8 bins away.
double Amplitude(SignalView signal, double hz, double rate = kRate);
/// The gain at `hz` of the system that has this impulse response.
double ResponseDb(SignalView impulseResponse, double hz, double rate = kRate);
/// The amplitudes of the bins 0 to N / 2 of the first N samples, N the largest power of two that fits; same window.
std::vector<double> Spectrum(SignalView signal);
/// The frequency of the strongest partial, to a small fraction of a bin.
double StrongestHz(SignalView signal, double rate = kRate);
/// The fundamental of a periodic sound, even when it is not the strongest partial; 0 when there is none above 20 Hz.
double PitchHz(SignalView signal, double rate = kRate);
/// The mean frequency weighted by power: a measure of brightness.
double CentroidHz(SignalView signal, double rate = kRate);
/// The strongest partial between 20 Hz and 20 kHz that is no multiple of `fundamentalHz`, against the strongest of all.
double InharmonicDb(SignalView signal, double fundamentalHz, double rate = kRate);

}  // namespace test
