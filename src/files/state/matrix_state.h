#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "model/arp/arp_track.h"
#include "model/effects/fx_order.h"
#include "model/routes/mod_route.h"
#include "model/shapes/envelope_shape.h"
#include "model/shapes/lfo_nodes.h"
#include "model/shapes/lfo_shape.h"
#include "model/shapes/remap_curve.h"
#include "model/tuning.h"

inline constexpr int kSavedOscs = 3, kSavedEnvelopes = 6, kSavedLfos = 8, kSavedMacros = 4;

/// One copy of a hand-drawn unison stack.
struct UnisonPoint {
  float pitch = 0, pan = 0;  ///< -1..1.
  float gain = 0;            ///< 0..1.

  bool operator==(const UnisonPoint&) const = default;
};
using UnisonCurve = std::array<UnisonPoint, 16>;

/// Pitch and pan run from -1 to 1 in equal steps, all at full gain.
UnisonCurve InitLinearCurve16();

/// The banks of both arpeggiators, each in a block of its own: one block for both, or for a whole sound, would be so
/// large that every sound read or copied asked the system for fresh pages. A copy copies the banks.
class ArpBanks {
 public:
  ArpBanks();
  ArpBanks(const ArpBanks& other);
  ArpBanks& operator=(const ArpBanks& other);

  ArpPatternBank& operator[](std::size_t arp) { return *banks_[arp]; }
  const ArpPatternBank& operator[](std::size_t arp) const { return *banks_[arp]; }
  static constexpr std::size_t size() { return kNumArps; }

  template <class Bank, class Owner>
  class Iterator {
   public:
    using difference_type = std::ptrdiff_t;
    using value_type = std::remove_const_t<Bank>;
    Iterator() = default;
    explicit Iterator(Owner* at) : at_(at) {}
    Bank& operator*() const { return **at_; }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    Iterator operator++(int) { return Iterator(at_++); }
    bool operator==(const Iterator&) const = default;

   private:
    Owner* at_ = nullptr;
  };
  using Owned = std::unique_ptr<ArpPatternBank>;
  auto begin() { return Iterator<ArpPatternBank, Owned>(banks_.data()); }
  auto end() { return Iterator<ArpPatternBank, Owned>(banks_.data() + kNumArps); }
  auto begin() const { return Iterator<const ArpPatternBank, const Owned>(banks_.data()); }
  auto end() const { return Iterator<const ArpPatternBank, const Owned>(banks_.data() + kNumArps); }

 private:
  std::array<Owned, kNumArps> banks_;
};

/// What was drawn or typed, where the engine holds only what follows from it, or nothing.
struct DrawnSources {
  RemapCurves remapCurves;
  TuningState tuning;
  std::array<std::vector<kvlfo::Node>, kSavedLfos> lfoNodes;
  /// The four short texts that a sound and its undo steps carry (16 bytes each): the names given to the macros.
  std::array<std::string, kSavedMacros> macroNames;
  UnisonCurve samplerUnison{{{.gain = 1}}};
};

/// The routes and all drawn or sequenced modulation of a sound; by default those of a new one. It is large: keep it
/// on the heap.
struct MatrixState {
  MatrixState();

  std::vector<ModRoute> routes;
  std::array<MultiPointEnvData, kSavedEnvelopes> envShapes;
  /// A copy of each envelope's "Mode" parameter, which rules.
  std::array<bool, kSavedEnvelopes> envMultiPoint{};
  std::array<UnisonCurve, kSavedOscs> oscUnison;
  std::array<LfoUserShape, kSavedLfos> lfoShapes;
  ArpBanks arps;
  FxOrder fxOrder;
  DrawnSources drawn;
};
