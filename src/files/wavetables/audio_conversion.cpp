#include "files/wavetables/audio_conversion.h"

#include <bit>
#include <cmath>

#include "dsp/scalar.h"
#include "files/wavetables/cycle_harmonics.h"
#include "files/wavetables/period_finder.h"
#include "model/wavetable/sample_slots.h"

namespace {

using Samples = std::span<const float>;

constexpr std::size_t kShortestSound = 64;
constexpr std::size_t kShortestHop = 256;
/// Against the sound's peak: -60 dB.
constexpr float kSilenceShare = 0.001f;
/// The pitch at which a vocoded sound without one keeps its formants: the C below middle C.
constexpr double kUnpitchedHz = 130.81;
/// A vocoder window of this many periods keeps neighbouring harmonics apart.
constexpr double kVocodePeriods = 4;

/// A moment of the sound that becomes a frame.
struct Place {
  std::size_t centre;
  std::optional<double> period;
};

/// False for silence.
bool Normalise(std::span<float> samples) {
  float peak = 0;
  for (const float sample : samples) peak = std::max(peak, std::abs(sample));
  if (!std::isnormal(peak)) return false;
  for (float& sample : samples) sample /= peak;
  return true;
}

Samples WithoutSilentEnds(Samples normalised) {
  const auto sounds = [](float sample) { return std::abs(sample) > kSilenceShare; };
  return {std::ranges::find_if(normalised, sounds),
          std::find_if(normalised.rbegin(), normalised.rend(), sounds).base()};
}

std::vector<Place> FindPlaces(Samples sound, double sampleRate) {
  PeriodFinder finder(sound, sampleRate);
  std::vector<Place> places(std::clamp<std::size_t>(sound.size() / kShortestHop, 1, SampleSlots::kMaxFrames));
  for (std::size_t i = 0; i < places.size(); ++i) {
    places[i].centre = sound.size() * (2 * i + 1) / (2 * places.size());
    places[i].period = finder.PeriodAround(places[i].centre);
  }
  return places;
}

std::optional<double> MedianPeriod(const std::vector<Place>& places) {
  std::vector<double> periods;
  for (const Place& place : places)
    if (place.period) periods.push_back(*place.period);
  if (periods.empty()) return std::nullopt;
  std::ranges::sort(periods);
  return periods[periods.size() / 2];
}

/// A stretch under a Hann window, moved inside the sound where it would reach beyond an end.
std::vector<float> Windowed(Samples sound, std::size_t centre, double length) {
  const std::size_t size = std::min(static_cast<std::size_t>(std::ceil(length)), sound.size());
  const std::size_t start = std::min(centre - std::min(centre, size / 2), sound.size() - size);
  const float step = kvnode::kTwoPi / static_cast<float>(std::min(length, static_cast<double>(size)));
  std::vector<float> stretch(size);
  for (std::size_t i = 0; i < size; ++i)
    stretch[i] = sound[start + i] * (0.5f - 0.5f * std::cos(step * static_cast<float>(i)));
  return stretch;
}

/// Each harmonic is a sine with the energy of the band around it.
FrameSpectrumBins BandHarmonics(Samples sound, std::size_t centre, double period) {
  std::vector<float> stretch = Windowed(sound, centre, kVocodePeriods * period);
  const kvnode::Fft fft(static_cast<int>(std::bit_ceil(2 * stretch.size())));
  stretch.resize(fft.Size());
  std::vector<kvnode::Fft::Bin> bins(fft.BinCount());
  fft.Forward(stretch.data(), bins.data());

  FrameSpectrumBins harmonics;
  for (int bin = 0; bin < fft.BinCount(); ++bin) {
    const long harmonic = std::lround(bin * period / fft.Size());
    if (harmonic >= 1 && harmonic <= kMaxWaveHarmonic) harmonics.im[harmonic] += std::norm(bins[bin]);
  }
  for (float& energy : harmonics.im) energy = -std::sqrt(energy);
  return harmonics;
}

WavetableFrames Vocode(Samples sound, const std::vector<Place>& places, double period) {
  WavetableFrames frames(places.size() * kWaveFrameSize);
  FrameTransform transform;
  for (std::size_t i = 0; i < places.size(); ++i)
    transform.InverseFrameSpectrum(BandHarmonics(sound, places[i].centre, period), &frames[i * kWaveFrameSize]);
  return frames;
}

/// Turns a cycle to where it is most like the one before, or a morph between the two would thin out.
void AlignWith(const float* previous, std::span<float> cycle, FrameTransform& transform) {
  FrameSpectrumBins a, b, cross;
  transform.FrameSpectrum(cycle.data(), a);
  transform.FrameSpectrum(previous, b);
  for (int k = 1; k < kFrameBins; ++k) {
    cross.re[k] = a.re[k] * b.re[k] + a.im[k] * b.im[k];
    cross.im[k] = a.im[k] * b.re[k] - a.re[k] * b.im[k];
  }
  std::array<float, kWaveFrameSize> likeness;
  transform.InverseFrameSpectrum(cross, likeness.data());
  std::ranges::rotate(cycle, cycle.begin() + (std::ranges::max_element(likeness) - likeness.begin()));
}

/// The window over two periods blends a period with the next, so that its ends meet without a step.
WavetableFrames SplicePeriods(Samples sound, const std::vector<Place>& places, double usualPeriod) {
  WavetableFrames frames(places.size() * kWaveFrameSize);
  FrameTransform transform;
  for (std::size_t i = 0; i < places.size(); ++i) {
    const double period = places[i].period.value_or(usualPeriod);
    const std::span<float> frame(&frames[i * kWaveFrameSize], kWaveFrameSize);
    transform.InverseFrameSpectrum(CycleHarmonics(Windowed(sound, places[i].centre, 2 * period), period), frame.data());
    if (i > 0) AlignWith(frame.data() - kWaveFrameSize, frame, transform);
  }
  return frames;
}

}  // namespace

Result<WavetableFrames> ConvertAudioToWavetable(const DecodedAudio& audio, WavetableConversion conversion) {
  std::vector<float> mono = audio.MonoMix();
  if (conversion == WavetableConversion::Wavetable)
    return CutIntoFrames(mono, std::min<std::int64_t>(std::ssize(mono), kWaveFrameSize));

  if (!Normalise(mono)) return Error{"The sound is silent."};
  const Samples sound = WithoutSilentEnds(mono);
  if (sound.size() < kShortestSound) return Error{"The sound is too short."};
  const std::vector<Place> places = FindPlaces(sound, audio.sampleRate);
  const std::optional<double> period = MedianPeriod(places);
  if (conversion == WavetableConversion::PitchSplice && !period) {
    // A file of one cycle has no repetition to detect.
    if (std::ssize(mono) <= kWaveFrameSize) return CutIntoFrames(mono, std::ssize(mono));
    return Error{"The sound has no pitch."};
  }

  WavetableFrames frames = conversion == WavetableConversion::Vocode
                               ? Vocode(sound, places, period.value_or(audio.sampleRate / kUnpitchedHz))
                               : SplicePeriods(sound, places, *period);
  if (!Normalise(frames)) return Error{"The sound is silent."};
  return frames;
}

Result<WavetableFrames> ConvertAudioToWavetable(const std::string& path, WavetableConversion conversion) {
  const Result<DecodedAudio> audio = ReadTableAudioFile(path);
  if (!audio) return audio.GetError();
  return ConvertAudioToWavetable(*audio, conversion);
}
