#pragma once

#include "base/fixed_vector.h"
#include "engine/sampler/notes/round_robin.h"
#include "model/sampler/zone_match.h"

namespace kvnode {

/// Indices of zones.
using ZoneList = FixedVector<int, RoundRobin::kMaxVariations>;

/// Finds the zones that answer a key. It starts no voice. Audio thread.
class ZoneSelector {
 public:
  struct Query {
    int key = 60;
    float velocity = 1;
    ZoneChoice choice;
    int previousKey = -1;
    bool legato = false;  ///< Another note is playing.
  };
  struct Group {
    int number = 0;
    ZoneList zones;
  };
  using Groups = FixedVector<Group, 16>;

  explicit ZoneSelector(SamplerContext& context) : context_(context), roundRobin_(context) {}

  RoundRobin& Rotation() { return roundRobin_; }
  void ResetRoundRobins();
  void ResetKeySwitch() { lastKeySwitch_ = -1; }

  /// The section and seating in force, with that articulation or the nearest one that the instrument has.
  ZoneChoice ChoiceFor(int articulation) const;
  /// Takes the key as the key switch if it is one. True when it is nothing else.
  bool TakeKeySwitch(int key);
  int LastKeySwitch() const { return lastKeySwitch_; }

  /// The zones that a note-on may play, by round-robin group or, without `grouped`, as one list, until the next call.
  /// Moves the sequences on.
  const Groups& Candidates(const Query& query, bool grouped);
  /// The zone that stands in for a key that has none; -1 when there is none either.
  int Nearest(const Query& query, bool locked);
  /// The release triggers whose turn it is.
  ZoneList ReleaseZones(const Query& query);
  /// The first sustained zone for the key, or -1.
  int SustainZone(Query query) const;

 private:
  std::span<const Zone> Zones() const { return context_.Zones().zones; }
  int CurrentKeyswitch(int section) const;
  bool ZoneControllersMatch(const Zone& zone) const;
  bool MeetsConditions(const Zone& zone, const ZoneChoice& choice) const;
  bool Answers(const Zone& zone, const Query& query, float chance) const;

  SamplerContext& context_;
  RoundRobin roundRobin_;
  /// Kept, as clearing the room for all groups at each note would cost more than choosing the zones.
  Groups candidates_;
  int lastKeySwitch_ = -1;
  std::uint32_t releaseTurn_ = 0;
};

}  // namespace kvnode
