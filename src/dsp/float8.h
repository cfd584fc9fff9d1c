#pragma once

#include <immintrin.h>

#include <cstdint>

namespace kvnode {

inline constexpr int kLanes = 8;

/// One truth value a lane, as comparisons give it.
struct Mask8 {
  __m256 v;

  Mask8() = default;
  explicit Mask8(__m256 bits) : v(bits) {}
  /// Lane i is true when bit i is set.
  static Mask8 FromBits(unsigned bits) {
    const __m256i each = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    return Mask8(_mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(bits), each), each)));
  }
  unsigned Bits() const { return _mm256_movemask_ps(v); }

  friend Mask8 operator&(Mask8 a, Mask8 b) { return Mask8(_mm256_and_ps(a.v, b.v)); }
  friend Mask8 operator|(Mask8 a, Mask8 b) { return Mask8(_mm256_or_ps(a.v, b.v)); }
  friend Mask8 operator^(Mask8 a, Mask8 b) { return Mask8(_mm256_xor_ps(a.v, b.v)); }
  friend Mask8 operator!(Mask8 a) { return a ^ Mask8(_mm256_castsi256_ps(_mm256_set1_epi32(-1))); }
};

inline bool Any(Mask8 mask) { return mask.Bits() != 0; }
inline bool All(Mask8 mask) { return mask.Bits() == 0xFF; }

/// Eight floats, one a lane. A float converts to it by filling every lane. Like a float it starts undefined; `{}`
/// makes it zero.
struct Float8 {
  __m256 v;

  Float8() = default;
  Float8(__m256 lanes) : v(lanes) {}
  Float8(float value) : v(_mm256_set1_ps(value)) {}
  Float8(float a, float b, float c, float d, float e, float f, float g, float h)
      : v(_mm256_setr_ps(a, b, c, d, e, f, g, h)) {}
  /// Neither address need be aligned.
  static Float8 Load(const float* source) { return _mm256_loadu_ps(source); }
  void Store(float* target) const { _mm256_storeu_ps(target, v); }
  /// 0, 1, ... 7.
  static Float8 LaneIndex() { return {0, 1, 2, 3, 4, 5, 6, 7}; }

  float operator[](int lane) const { return v[lane]; }
  float& operator[](int lane) { return reinterpret_cast<float*>(&v)[lane]; }

  friend Float8 operator+(Float8 a, Float8 b) { return a.v + b.v; }
  friend Float8 operator-(Float8 a, Float8 b) { return a.v - b.v; }
  friend Float8 operator*(Float8 a, Float8 b) { return a.v * b.v; }
  friend Float8 operator/(Float8 a, Float8 b) { return a.v / b.v; }
  friend Float8 operator-(Float8 a) { return -a.v; }
  Float8& operator+=(Float8 other) { return *this = *this + other; }
  Float8& operator-=(Float8 other) { return *this = *this - other; }
  Float8& operator*=(Float8 other) { return *this = *this * other; }
  Float8& operator/=(Float8 other) { return *this = *this / other; }

  friend Mask8 operator<(Float8 a, Float8 b) { return Mask8(_mm256_cmp_ps(a.v, b.v, _CMP_LT_OQ)); }
  friend Mask8 operator<=(Float8 a, Float8 b) { return Mask8(_mm256_cmp_ps(a.v, b.v, _CMP_LE_OQ)); }
  friend Mask8 operator>(Float8 a, Float8 b) { return b < a; }
  friend Mask8 operator>=(Float8 a, Float8 b) { return b <= a; }
  friend Mask8 operator==(Float8 a, Float8 b) { return Mask8(_mm256_cmp_ps(a.v, b.v, _CMP_EQ_OQ)); }
  friend Mask8 operator!=(Float8 a, Float8 b) { return Mask8(_mm256_cmp_ps(a.v, b.v, _CMP_NEQ_UQ)); }
};

/// Eight 32-bit integers whose arithmetic wraps. `>>` shifts zeros in; comparisons are signed.
struct Int8 {
  __m256i v;

  Int8() = default;
  Int8(__m256i lanes) : v(lanes) {}
  Int8(std::int32_t value) : v(_mm256_set1_epi32(value)) {}
  static Int8 Load(const void* source) { return _mm256_loadu_si256(static_cast<const __m256i*>(source)); }
  void Store(void* target) const { _mm256_storeu_si256(static_cast<__m256i*>(target), v); }
  static Int8 LaneIndex() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }

  std::int32_t operator[](int lane) const { return reinterpret_cast<const std::int32_t*>(&v)[lane]; }
  std::int32_t& operator[](int lane) { return reinterpret_cast<std::int32_t*>(&v)[lane]; }

  friend Int8 operator+(Int8 a, Int8 b) { return _mm256_add_epi32(a.v, b.v); }
  friend Int8 operator-(Int8 a, Int8 b) { return _mm256_sub_epi32(a.v, b.v); }
  friend Int8 operator*(Int8 a, Int8 b) { return _mm256_mullo_epi32(a.v, b.v); }
  friend Int8 operator&(Int8 a, Int8 b) { return _mm256_and_si256(a.v, b.v); }
  friend Int8 operator|(Int8 a, Int8 b) { return _mm256_or_si256(a.v, b.v); }
  friend Int8 operator^(Int8 a, Int8 b) { return _mm256_xor_si256(a.v, b.v); }
  friend Int8 operator<<(Int8 a, int bits) { return _mm256_slli_epi32(a.v, bits); }
  friend Int8 operator>>(Int8 a, int bits) { return _mm256_srli_epi32(a.v, bits); }
  Int8& operator+=(Int8 other) { return *this = *this + other; }

  friend Mask8 operator==(Int8 a, Int8 b) { return Mask8(_mm256_castsi256_ps(_mm256_cmpeq_epi32(a.v, b.v))); }
  friend Mask8 operator>(Int8 a, Int8 b) { return Mask8(_mm256_castsi256_ps(_mm256_cmpgt_epi32(a.v, b.v))); }
  friend Mask8 operator<(Int8 a, Int8 b) { return b > a; }
};

inline Float8 ToFloat(Int8 a) { return _mm256_cvtepi32_ps(a.v); }
inline Int8 TruncateToInt(Float8 a) { return _mm256_cvttps_epi32(a.v); }
inline Float8 BitsAsFloat(Int8 a) { return _mm256_castsi256_ps(a.v); }
inline Int8 FloatBits(Float8 a) { return _mm256_castps_si256(a.v); }

// Each of these has a float twin in "dsp/scalar.h", so one template serves a single channel and eight lanes.

inline Float8 Select(Mask8 mask, Float8 ifTrue, Float8 ifFalse) {
  return _mm256_blendv_ps(ifFalse.v, ifTrue.v, mask.v);
}
/// `b` when either is NaN.
inline Float8 Min(Float8 a, Float8 b) { return _mm256_min_ps(a.v, b.v); }
inline Float8 Max(Float8 a, Float8 b) { return _mm256_max_ps(a.v, b.v); }
/// NaN becomes `low`.
inline Float8 Clamp(Float8 x, Float8 low, Float8 high) { return Min(Max(x, low), high); }
inline Float8 Abs(Float8 x) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), x.v); }
inline Float8 CopySign(Float8 magnitude, Float8 sign) {
  return _mm256_or_ps(Abs(magnitude).v, _mm256_and_ps(sign.v, _mm256_set1_ps(-0.0f)));
}
inline Float8 Sqrt(Float8 x) { return _mm256_sqrt_ps(x.v); }
inline Float8 Floor(Float8 x) { return _mm256_floor_ps(x.v); }
/// Halves go to the even neighbour.
inline Float8 RoundEven(Float8 x) { return _mm256_round_ps(x.v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
/// a * b + c, rounded once.
inline Float8 MulAdd(Float8 a, Float8 b, Float8 c) { return _mm256_fmadd_ps(a.v, b.v, c.v); }
inline Mask8 IsFinite(Float8 x) { return Abs(x) < __builtin_inff(); }
/// 2 to the power of a whole number in -126..127.
inline Float8 WholePowerOfTwo(Float8 exponent) { return BitsAsFloat((TruncateToInt(exponent) + 127) << 23); }

inline Int8 SelectInt(Mask8 mask, Int8 ifTrue, Int8 ifFalse) {
  return FloatBits(Select(mask, BitsAsFloat(ifTrue), BitsAsFloat(ifFalse)));
}

inline float HorizontalSum(Float8 x) {
  __m128 sum = _mm256_castps256_ps128(x.v) + _mm256_extractf128_ps(x.v, 1);
  sum += _mm_movehl_ps(sum, sum);
  return sum[0] + sum[1];
}

inline float HorizontalMax(Float8 x) {
  __m128 most = _mm_max_ps(_mm256_castps256_ps128(x.v), _mm256_extractf128_ps(x.v, 1));
  most = _mm_max_ps(most, _mm_movehl_ps(most, most));
  return most[0] > most[1] ? most[0] : most[1];
}

/// Four neighbouring samples for each lane.
struct Taps8 {
  Float8 a, b, c, d;
};

/// Row k holds the four taps of lane k in its lower half and those of lane k + 4 in its upper half.
[[gnu::always_inline]] inline Taps8 TransposeTaps(Float8 r0, Float8 r1, Float8 r2, Float8 r3) {
  const __m256 ab0 = _mm256_unpacklo_ps(r0.v, r1.v), ab1 = _mm256_unpacklo_ps(r2.v, r3.v);
  const __m256 cd0 = _mm256_unpackhi_ps(r0.v, r1.v), cd1 = _mm256_unpackhi_ps(r2.v, r3.v);
  return {_mm256_shuffle_ps(ab0, ab1, 0x44), _mm256_shuffle_ps(ab0, ab1, 0xEE), _mm256_shuffle_ps(cd0, cd1, 0x44),
          _mm256_shuffle_ps(cd0, cd1, 0xEE)};
}

/// Loads the four floats at `address(lane)` for every lane. Loading and transposing beats gathering fourfold.
template <class AddressOfLane>
[[gnu::always_inline]] inline Taps8 LoadTaps(AddressOfLane address) {
  return TransposeTaps(_mm256_loadu2_m128(address(4), address(0)), _mm256_loadu2_m128(address(5), address(1)),
                       _mm256_loadu2_m128(address(6), address(2)), _mm256_loadu2_m128(address(7), address(3)));
}

}  // namespace kvnode
