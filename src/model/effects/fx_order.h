#pragma once

#include <array>
#include <span>

#include "model/effects/fx_id.h"

/// The order in which the effects run: always every slot once, with the stereo tool and the limiter last.
class FxOrder {
 public:
  /// The default order.
  FxOrder();

  /// The order that stored or edited ids ask for. Anything but a permutation of all slots gives the default order.
  static FxOrder FromIds(std::span<const int> ids);
  std::array<int, kNumFx> ToIds() const;

  FxId operator[](int position) const { return slots_[position]; }
  auto begin() const { return slots_.begin(); }
  auto end() const { return slots_.end(); }
  bool operator==(const FxOrder&) const = default;

 private:
  std::array<FxId, kNumFx> slots_;
};
