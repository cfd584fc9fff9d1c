#pragma once

#include "engine/core/settings/mod_target.h"

namespace kvnode {

inline constexpr int kNumEnvelopes = 6;

/// The knobs behind the like-named fields of EnvelopeSettings; `At` gives a value in that field's unit.
struct EnvelopeTargets {
  ModTarget delaySec{.minimum = 0, .range = 10000, .exponent = 3, .scale = 0.001f};
  ModTarget attackSec{.base = 13, .minimum = 0.5f, .range = 29999.5f, .exponent = 3, .scale = 0.001f};
  ModTarget holdSec{.minimum = 0, .range = 10000, .exponent = 3, .scale = 0.001f};
  ModTarget decaySec{.base = 144, .minimum = 1, .range = 29999, .exponent = 3, .scale = 0.001f};
  ModTarget sustain{.base = 0.618f};
  ModTarget releaseSec{.base = 34, .minimum = 1, .range = 29999, .exponent = 3, .scale = 0.001f};
  ModTarget attackCurve{.minimum = -1, .range = 2};
  ModTarget decayCurve{.minimum = -1, .range = 2};
  ModTarget releaseCurve{.minimum = -1, .range = 2};
  ModTarget loopAmount{.base = 1};
  ModTarget keyTrack{.minimum = -1, .range = 2};
};

/// One of the six envelopes; the first is the amplitude envelope. The values include the global modulation but not the
/// tempo sync: while `sync` is above 0, times are to be multiplied by that division's length in seconds.
struct EnvelopeSettings {
  float delaySec = 0, attackSec = 0.013f, holdSec = 0, decaySec = 0.144f, releaseSec = 0.034f;
  float sustain = 0.618f;                                   ///< 0..1.
  float attackCurve = 0, decayCurve = 0, releaseCurve = 0;  ///< -1..1.
  float loopAmount = 1;                                     ///< 0..1.
  float keyTrack = 0;                                       ///< -1..1.
  /// 0..1. The mapping writes the plain value to both; the engine adds the global offset to the first.
  float mix = 1, mixRaw = 1;

  int sync = 0;             ///< Tempo division.
  bool multiPoint = false;  ///< Plays the drawn shape instead of the stages.
  bool loop = false;
  bool legato = false;  ///< Not restarted by a note that overlaps another.
  bool bipolar = false;
  bool global = false;  ///< One for all voices. Only the last three can be.

  EnvelopeTargets targets;

  /// Brings every value that has a target up to date; `offsetOf(ModDestId)` gives the modulation.
  template <typename OffsetOf>
  void Modulate(const OffsetOf& offsetOf) {
    const auto at = [&](const ModTarget& target) { return target.At(offsetOf(target.dest)); };
    delaySec = at(targets.delaySec);
    attackSec = at(targets.attackSec);
    holdSec = at(targets.holdSec);
    decaySec = at(targets.decaySec);
    sustain = at(targets.sustain);
    releaseSec = at(targets.releaseSec);
    attackCurve = at(targets.attackCurve);
    decayCurve = at(targets.decayCurve);
    releaseCurve = at(targets.releaseCurve);
    loopAmount = at(targets.loopAmount);
    keyTrack = at(targets.keyTrack);
  }
};

}  // namespace kvnode
