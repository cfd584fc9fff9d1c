#pragma once

#include <array>
#include <complex>

namespace kvnode {

/// A filter whose every step is linear in its state and input: s' = A s + B x, y = C s + D x. It is read off one step
/// of the filter, and gives the filter's frequency response where no closed form is at hand.
template <int N>
class LinearRecursion {
 public:
  using State = std::array<double, N>;
  struct Step {
    State next;
    double output;
  };

  LinearRecursion() = default;
  /// `step(state, x)` runs the filter once.
  template <class StepOf>
  explicit LinearRecursion(StepOf step) {
    for (int j = 0; j <= N; ++j) {
      State unit{};
      if (j < N) unit[j] = 1;
      const Step y = step(unit, j < N ? 0.0 : 1.0);
      for (int i = 0; i < N; ++i) (j < N ? a_[i][j] : b_[i]) = y.next[i];
      (j < N ? c_[j] : d_) = y.output;
    }
  }

  /// At the point e^(jw) of the unit circle, given as `delay` = e^(-jw).
  std::complex<double> Response(std::complex<double> delay) const {
    using Complex = std::complex<double>;
    // (e^(jw) I - A) v = B, by elimination with the largest pivot.
    std::array<std::array<Complex, N + 1>, N> m;
    for (int i = 0; i < N; ++i) {
      for (int j = 0; j < N; ++j) m[i][j] = (i == j ? std::conj(delay) : Complex(0)) - a_[i][j];
      m[i][N] = b_[i];
    }
    for (int k = 0; k < N; ++k) {
      int pivot = k;
      for (int i = k + 1; i < N; ++i)
        if (std::norm(m[i][k]) > std::norm(m[pivot][k])) pivot = i;
      std::swap(m[k], m[pivot]);
      if (std::norm(m[k][k]) < 1e-30) return d_;
      for (int i = k + 1; i < N; ++i) {
        const Complex factor = m[i][k] / m[k][k];
        for (int j = k; j <= N; ++j) m[i][j] -= factor * m[k][j];
      }
    }
    Complex sum = d_;
    std::array<Complex, N> v;
    for (int i = N - 1; i >= 0; --i) {
      Complex rest = m[i][N];
      for (int j = i + 1; j < N; ++j) rest -= m[i][j] * v[j];
      v[i] = rest / m[i][i];
      sum += c_[i] * v[i];
    }
    return sum;
  }

 private:
  std::array<std::array<double, N>, N> a_{};
  State b_{}, c_{};
  double d_ = 0;
};

}  // namespace kvnode
