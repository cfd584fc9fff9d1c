#pragma once

#include <algorithm>
#include <array>
#include <bit>

#include "dsp/float8.h"

namespace kvnode {

/// A voice group renders this many voices at once, one in each lane of a `Float8`.
inline constexpr int kGroupLanes = 8;

/// The longest run of samples that a voice group renders between two parameter updates.
inline constexpr int kMaxVoiceChunk = 64;

/// A voice has four sources: oscillators 1 to 3 in rows 0 to 2, then the noise.
inline constexpr int kVoiceOscillators = 3;
inline constexpr int kNoiseSourceRow = 3;
inline constexpr int kVoiceSourceRows = 4;
inline constexpr int kVoiceFilters = 3;

/// A set of lanes. `for (int lane : set)` visits them in rising order.
class LaneSet {
 public:
  class Iterator {
   public:
    explicit constexpr Iterator(unsigned bits) : bits_(bits) {}
    constexpr int operator*() const { return std::countr_zero(bits_); }
    constexpr void operator++() { bits_ &= bits_ - 1; }
    constexpr bool operator==(const Iterator&) const = default;

   private:
    unsigned bits_;
  };

  constexpr LaneSet() = default;
  explicit constexpr LaneSet(unsigned bits) : bits_(bits) {}
  static constexpr LaneSet All() { return LaneSet((1u << kGroupLanes) - 1); }
  static constexpr LaneSet Only(int lane) { return LaneSet(1u << lane); }

  constexpr unsigned Bits() const { return bits_; }
  Mask8 Mask() const { return Mask8::FromBits(bits_); }
  constexpr bool Any() const { return bits_ != 0; }
  constexpr int Count() const { return std::popcount(bits_); }
  constexpr bool Has(int lane) const { return (bits_ >> lane) & 1u; }
  constexpr LaneSet Without(int lane) const { return LaneSet(bits_ & ~(1u << lane)); }
  constexpr LaneSet Others() const { return LaneSet(bits_ ^ All().bits_); }
  constexpr void Add(int lane) { bits_ |= 1u << lane; }
  constexpr void Remove(int lane) { bits_ &= ~(1u << lane); }
  constexpr bool operator==(const LaneSet&) const = default;

  constexpr Iterator begin() const { return Iterator(bits_); }
  constexpr Iterator end() const { return Iterator(0); }

 private:
  unsigned bits_ = 0;
};

/// A control value of all eight lanes over one chunk: either one steady vector or one vector a sample. Readers may
/// index it either way, and test `IsSteady` once per chunk to skip work.
class LaneSignal {
 public:
  bool IsSteady() const { return indexMask_ == 0; }
  Float8 operator[](int frame) const { return values_[frame & indexMask_]; }

  void SetSteady(Float8 value) {
    values_[0] = value;
    indexMask_ = 0;
  }

  /// Returns room for `kMaxVoiceChunk` vectors; the caller writes one for every frame of the chunk.
  Float8* SetMoving() {
    indexMask_ = ~0;
    return values_.data();
  }

  /// Returns the signal as one vector a frame, to be changed in place.
  Float8* Expand(int frames) {
    if (IsSteady()) std::fill_n(values_.begin(), frames, Float8(values_[0]));
    return SetMoving();
  }

  void CopyFrom(const LaneSignal& other, int frames) {
    indexMask_ = other.indexMask_;
    std::copy_n(other.values_.begin(), IsSteady() ? 1 : frames, values_.begin());
  }

 private:
  std::array<Float8, kMaxVoiceChunk> values_{};
  int indexMask_ = 0;
};

/// The audio of one source over one chunk, for all eight lanes.
struct SourceRun {
  std::array<Float8, kMaxVoiceChunk> left{}, right{};
  /// While this is false the source is silent in this chunk, and the samples are stale and must not be read.
  bool audible = false;
};

using SourceRuns = std::array<SourceRun, kVoiceSourceRows>;

}  // namespace kvnode
