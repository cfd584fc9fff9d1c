#pragma once

#include <xmmintrin.h>

namespace kvnode {

/// Makes the calling thread round to nearest, mask every floating-point exception and flush denormals to zero.
inline void DisableDenormals() {
  constexpr unsigned kRoundingBits = 0x6000, kMasksAndFlushBits = 0x9FC0;
  const unsigned current = _mm_getcsr(), wanted = (current & ~kRoundingBits) | kMasksAndFlushBits;
  if (wanted != current) _mm_setcsr(wanted);
}

/// The same until the scope ends, for threads that belong to the host.
class [[nodiscard]] ScopedNoDenormals {
 public:
  ScopedNoDenormals() { DisableDenormals(); }
  ScopedNoDenormals(const ScopedNoDenormals&) = delete;
  ScopedNoDenormals& operator=(const ScopedNoDenormals&) = delete;
  ~ScopedNoDenormals() { _mm_setcsr(saved_); }

 private:
  unsigned saved_ = _mm_getcsr();
};

}  // namespace kvnode
