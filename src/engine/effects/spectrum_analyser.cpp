#include "engine/effects/spectrum_analyser.h"

#include "dsp/float8.h"
#include "dsp/scalar.h"

namespace kvnode {
namespace {

constexpr int kLongSize = 8192, kShortSize = 2048;
constexpr int kLongHop = kLongSize / 4, kShortHop = kShortSize / 4;
constexpr double kLowestHz = 20, kHighestHz = 20000;
constexpr double kAllLongBelowHz = 300, kAllShortAboveHz = 700;

/// The frequency at a place on the band axis; band b lies between b and b + 1.
double BandEdgeHz(double place) { return kLowestHz * std::pow(kHighestHz / kLowestHz, place / kFineSpectrumBands); }

/// What the ring holds of a frame.
template <class T>
T Mid(T left, T right) {
  return FiniteOrZero(0.5f * (left + right));
}

}  // namespace

void SpectrumAnalyser::Resolution::Prepare(int size, double sampleRate) {
  fft = Fft(size);
  window.resize(size);
  for (int i = 0; i < size; ++i)
    window[i] = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (size - 1)));

  // A band above half the sample rate is left without bins.
  const double binsPerHz = size / sampleRate;
  for (int band = 0; band < kFineSpectrumBands; ++band) {
    firstBin[band] = std::max(1, static_cast<int>(BandEdgeHz(band) * binsPerHz));
    const int end = static_cast<int>(std::ceil(BandEdgeHz(band + 1) * binsPerHz));
    endBin[band] = std::min(std::max(end, firstBin[band] + 1), size / 2);
  }
}

void SpectrumAnalyser::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  long_.Prepare(kLongSize, sampleRate);
  short_.Prepare(kShortSize, sampleRate);
  for (int band = 0; band < kFineSpectrumBands; ++band) {
    const double share =
        std::log(BandEdgeHz(band + 0.5) / kAllLongBelowHz) / std::log(kAllShortAboveHz / kAllLongBelowHz);
    shortShare_[band] = static_cast<float>(Clamp01(share));
  }
  ring_.resize(kLongSize);
  frame_.resize(kLongSize);
  bins_.resize(long_.fft.BinCount());
  Reset();
}

void SpectrumAnalyser::Reset() {
  std::ranges::fill(ring_, 0.0f);
  position_ = 0;
  long_.levels.fill(0);
  short_.levels.fill(0);
  output_.Clear();
}

void SpectrumAnalyser::Push(StereoSpan audio, bool analysing) {
  const bool wanted = output_.IsWatched(audio.frames, sampleRate_) && analysing;
  if (!wanted) return Record(audio);
  for (int i = 0; i < audio.frames; ++i) {
    ring_[position_] = Mid(audio.left[i], audio.right[i]);
    position_ = (position_ + 1) & (kLongSize - 1);
    if (position_ % kShortHop != 0) continue;
    if (position_ % kLongHop == 0) Analyse(long_);
    Analyse(short_);
    Publish();
  }
}

void SpectrumAnalyser::Record(StereoSpan audio) {
  // Nobody looks: the ring only has to hold the latest input when someone does, so it is filled a vector at a time.
  for (int done = 0; done < audio.frames;) {
    const int count = std::min(audio.frames - done, kLongSize - position_);
    const float* left = audio.left + done;
    const float* right = audio.right + done;
    float* ring = ring_.data() + position_;
    int i = 0;
    for (; i + kLanes <= count; i += kLanes) Mid(Float8::Load(left + i), Float8::Load(right + i)).Store(ring + i);
    for (; i < count; ++i) ring[i] = Mid(left[i], right[i]);
    position_ = (position_ + count) & (kLongSize - 1);
    done += count;
  }
}

void SpectrumAnalyser::Analyse(Resolution& resolution) {
  const int size = resolution.fft.Size();
  for (int i = 0; i < size; ++i) frame_[i] = ring_[(position_ - size + i) & (kLongSize - 1)] * resolution.window[i];
  // Through a Hann window a sine of amplitude 1 peaks at a quarter of the size.
  resolution.fft.Forward(frame_.data(), bins_.data(), 4.0f / static_cast<float>(size));

  for (int band = 0; band < kFineSpectrumBands; ++band) {
    float power = 0;
    for (int bin = resolution.firstBin[band]; bin < resolution.endBin[band]; ++bin)
      power = Max(std::norm(bins_[bin]), power);
    resolution.levels[band] = Sqrt(power);
  }
}

void SpectrumAnalyser::Publish() {
  for (int band = 0; band < kFineSpectrumBands; ++band)
    output_.Publish(band, Clamp01(Lerp(long_.levels[band], short_.levels[band], shortShare_[band])));
}

}  // namespace kvnode
