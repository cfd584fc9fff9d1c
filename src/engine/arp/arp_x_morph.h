#pragma once

#include <optional>

#include "engine/arp/arp_settings.h"

namespace kvnode {

/// What X-Morph does to one arpeggiator.
struct ArpMorph {
  float fader = 0;                         ///< 0..1.
  std::optional<int> forcedPattern;        ///< Played in place of solo, song, chain and selection.
  const ArpPattern* stepSource = nullptr;  ///< Gives the fader's share of the steps.
  bool strums = false;                     ///< The fader plays the steps, not the clock.
};

/// The fader that morphs the arpeggiators, with the motions that sweep it.
class ArpXMorph {
 public:
  /// Once a sub-block. A motion starts anew with each phrase, and stands while no arpeggiator has notes.
  void Update(const ArpXMorphSettings& settings, bool running, double seconds, double tempoBpm);

  /// 0..1; -1 while X-Morph is off.
  float Position() const { return position_; }
  /// `otherPattern` is the one that the other arpeggiator is at.
  ArpMorph MorphFor(int arp, const ArpPatternBank& bank, const ArpPattern& otherPattern) const;
  /// With the target "Song Select", makes the song under the fader the current one.
  void SelectSong(int arp, ArpPatternBank& bank) const;

 private:
  ArpXMorphSettings settings_;
  bool running_ = false;
  double sweeps_ = 0;
  float position_ = -1;
};

/// Whether `step` is among the fader's share of a pattern's steps. They join in an order that keeps them spread out.
bool StepInDensity(int step, int length, float fader);

}  // namespace kvnode
