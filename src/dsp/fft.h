#pragma once

#include <complex>
#include <memory>

namespace kvnode {

/// The transform of a real signal whose length N is a power of two (4 or more), to and from its bins 0 to N / 2.
///
/// Bin k is the sum of x[n] e^(-2 pi i k n / N), times the scale. With a scale of 1 / N a harmonic of amplitude A has
/// magnitude A / 2, and the unscaled inverse of any size gives it back at amplitude A.
class Fft {
 public:
  using Bin = std::complex<float>;

  // Not on the audio thread. Transforms of one size share their tables.
  Fft() = default;
  explicit Fft(int size);

  // Any number of threads at once; nothing is allocated.
  int Size() const { return size_; }
  int BinCount() const { return size_ / 2 + 1; }
  void Forward(const float* signal, Bin* bins, float scale = 1) const;
  /// Uses `bins` as its scratch. `Forward` and then `Inverse` with a scale of 1 / N gives the signal back.
  void Inverse(Bin* bins, float* signal, float scale = 1) const;

 private:
  struct Tables;

  int size_ = 0;
  std::shared_ptr<const Tables> tables_;
};

}  // namespace kvnode
