#pragma once

#include "files/state/matrix_state.h"
#include "files/state/state_fields.h"

namespace stored {

/// The selection, chain, mutes, songs and all patterns but the first of both arpeggiators. False for two new banks.
bool WriteArpBanks(ByteWriter& out, const ArpBanks& banks);
void ReadArpBanks(ByteReader& in, ArpBanks& banks);

/// How many steps each lane of a chunk holds; never 0.
inline int ReadStepCount(ByteReader& in) {
  const int steps = in.Read<u16>();
  if (steps == 0) in.Fail();
  return steps;
}

/// Calls `read(ArpStep&)` for `count` steps. Those that the pattern has no room for, or all without one, are dropped.
template <class Read>
void ReadSteps(ByteReader& in, ArpPattern* pattern, int first, int count, Read read) {
  ArpStep dropped;
  for (int i = first; i < first + count && in.Ok(); ++i) {
    if (pattern && i < ArpPattern::kMaxSteps) {
      pattern->EditStep(i, read);
    } else {
      read(dropped);
    }
  }
}

}  // namespace stored
