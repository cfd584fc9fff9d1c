#pragma once

#include <cstdint>

#include "engine/arp/arp_settings.h"

namespace kvnode {

/// The rhythm of "Arp Pattern", which silences steps in a cycle of its own.
class ArpRhythm {
 public:
  /// Makes `step`, counted from the start of the run, the next one.
  void Seek(int64_t step, const ArpSettings& settings);
  /// Whether the next step sounds; moves on by one.
  bool TakeStep(const ArpSettings& settings);

 private:
  int position_ = 0;
};

}  // namespace kvnode
