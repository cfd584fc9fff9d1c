#include "dsp/fft.h"

#include <kissfft.hh>
#include <map>
#include <mutex>
#include <numbers>
#include <vector>

#ifdef OSTRALUNE_CHECK_FFT_SPANS
#include <sanitizer/asan_interface.h>

#include <cstdlib>
#endif

namespace {

/// Where this file is built without the address checks, each call checks the whole of the caller's two buffers at once
/// instead: the transform's own accesses take the same course for every signal of a size.
void CheckSpans([[maybe_unused]] const void* signal, [[maybe_unused]] const void* bins, [[maybe_unused]] int size) {
#ifdef OSTRALUNE_CHECK_FFT_SPANS
  if (__asan_region_is_poisoned(const_cast<void*>(signal), sizeof(float) * size) ||
      __asan_region_is_poisoned(const_cast<void*>(bins), sizeof(kvnode::Fft::Bin) * (size / 2 + 1)))
    std::abort();
#endif
}

}  // namespace

namespace kvnode {

// The even and odd samples ride as the two parts of a complex signal of half the length.
struct Fft::Tables {
  explicit Tables(int size) : forward(size / 2, false), inverse(size / 2, true), twiddles(size / 4 + 1) {
    for (std::size_t k = 0; k < twiddles.size(); ++k)
      twiddles[k] = Bin(std::polar(1.0, -std::numbers::pi * (2.0 * k / size + 0.5)));
  }

  kissfft<float> forward, inverse;
  std::vector<Bin> twiddles;
};

Fft::Fft(int size) : size_(size) {
  static std::mutex mutex;
  static std::map<int, std::weak_ptr<const Tables>> bySize;
  const std::lock_guard lock(mutex);
  tables_ = bySize[size].lock();
  if (!tables_) bySize[size] = tables_ = std::make_shared<const Tables>(size);
}

void Fft::Forward(const float* signal, Bin* bins, float scale) const {
  CheckSpans(signal, bins, size_);
  const int half = size_ / 2;
  tables_->forward.transform(reinterpret_cast<const Bin*>(signal), bins);
  const Bin first = bins[0] * scale;
  bins[0] = first.real() + first.imag();
  bins[half] = first.real() - first.imag();
  for (int k = 1; k <= half / 2; ++k) {
    const Bin mirror = std::conj(bins[half - k]);
    const Bin even = bins[k] + mirror, odd = (bins[k] - mirror) * tables_->twiddles[k];
    bins[k] = (even + odd) * (0.5f * scale);
    bins[half - k] = std::conj(even - odd) * (0.5f * scale);
  }
}

void Fft::Inverse(Bin* bins, float* signal, float scale) const {
  CheckSpans(signal, bins, size_);
  const int half = size_ / 2;
  bins[0] = Bin(bins[0].real() + bins[half].real(), bins[0].real() - bins[half].real()) * scale;
  for (int k = 1; k <= half / 2; ++k) {
    const Bin mirror = std::conj(bins[half - k]);
    const Bin even = bins[k] + mirror, odd = (bins[k] - mirror) * std::conj(tables_->twiddles[k]);
    bins[k] = (even + odd) * scale;
    bins[half - k] = std::conj(even - odd) * scale;
  }
  tables_->inverse.transform(bins, reinterpret_cast<Bin*>(signal));
}

}  // namespace kvnode
