#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "files/state/sampler_state.h"
#include "model/sampler/instrument.h"
#include "model/sampler/sampler_content.h"
#include "model/sampler/zone.h"
#include "model/sampler/zone_match.h"
#include "plugin/midi/key_state.h"
#include "plugin/sampler_edit/sampler_edit_parts.h"

/// A zone by its index, and the version of the zone list that the index was taken under (see
/// `ZoneEditor::ListVersion`); without one, the index counts in whatever list there is when the change is made.
struct ZoneRef {
  ZoneRef(int zone) : index(zone) {}  // NOLINT: an index alone is a reference to the zone list as it is
  ZoneRef(int zone, int version) : index(zone), listVersion(version) {}
  int index;
  int listVersion = kvnode::SamplerContent::kAnyListVersion;
};

/// The user's changes of single zones, by index. An index that is not there, or that was taken under another version
/// of the list, changes nothing; no setter adds or removes a zone but `EraseSamplerZone`. Each change is made to a copy
/// of the zone list that is then published whole, so it never waits for the audio thread and never has to be dropped
/// for it; only a load under way (`IsBusy`) turns edits away.
class ZoneEditor {
 public:
  explicit ZoneEditor(const SamplerEditParts& parts) : parts_(parts) {}

  // Main thread.
  void SetZoneKeyRange(ZoneRef zone, int a, int b);
  /// 0..1, on steps of 1/127; the top is exclusive unless it is 1, and the range is never empty.
  void SetZoneVelocityRange(ZoneRef zone, double a, double b);
  void SetZoneRoot(ZoneRef zone, int key);
  void SetZoneRoundRobin(ZoneRef zone, int group);
  void SetZoneTune(ZoneRef zone, double cents);
  void SetZoneGain(ZoneRef zone, double gain);
  void SetZonePan(ZoneRef zone, double pan);
  void SetZoneNoExtend(ZoneRef zone, bool on);
  void SetZoneName(ZoneRef zone, std::string name);
  /// The zone's own envelope, filter and choke group (the fields of `sound` beyond those are not read).
  void SetZoneSound(ZoneRef zone, const ZoneSettingsRecord& sound);
  bool EraseSamplerZone(ZoneRef zone);
  /// Erases the zones over this key that may play now; none while a load or edit is under way. Returns how many.
  int EraseMatchingZones(int key);

  /// Any thread but the audio thread.
  bool TryCopyZones(std::vector<kvnode::Zone>& zones);
  /// The zones as they are now, without copying them; they stay as they are for as long as the pointer is kept.
  std::shared_ptr<const kvnode::ZoneSet> ZoneSnapshot();
  /// For each zone of `set`, whether it may play now (see `ZoneMatchesNow`).
  std::vector<bool> MatchingNow(const kvnode::ZoneSet& set);
  /// For each zone of `set`, whether the section, articulation and key switch chosen now take it, wherever the
  /// controllers stand.
  std::vector<bool> ChosenNow(const kvnode::ZoneSet& set);
  /// Whether the zone may play now: with the section and articulation chosen, the key switch last played and the
  /// controllers where they stand.
  bool ZoneMatchesNow(int zone);
  /// Whether the section, articulation and key switch chosen now take the zone, wherever the controllers stand.
  bool ZoneChosenNow(int zone);
  /// The keys that a zone which may play now covers; nothing while the sampler is empty or busy.
  std::optional<KeySet> MappedKeys();
  /// The zone with the narrowest keys that plays this note and velocity (1..127); -1 for none.
  int FindZoneForNote(int note, int velocity);
  /// A load or edit is under way: what the zones are now may change at any moment.
  bool IsBusy();
  /// A load that replaces the zones is waiting or under way; an edit or slice of the sample, or a load for another
  /// part of the sound, is not one.
  bool ZonesLoading();
  /// How many samples of the instrument being loaded are read, and of how many; a total of 0 is not known.
  std::pair<int, int> LoadCounts();
  /// Rises whenever zones are added, erased or moved, or the list is replaced: a zone index taken under another
  /// version is void.
  int ListVersion();
  /// Rises with every change of the zones.
  int EditGeneration();
  /// Asks the streaming thread for the outline of frames `first`..`end` (exclusive) of a streamed zone's sample, in
  /// `points` steps, in place of the one asked before; false, asking nothing, for a zone that does not stream.
  bool RequestStreamOverview(int zone, int points, std::int64_t first, std::int64_t end);
  /// The outline of a streamed zone's sample, once it is worked out; false until then, and for other zones.
  bool ReadStreamOverview(int zone, std::vector<float>& minimum, std::vector<float>& maximum, std::int64_t& length,
                          std::int64_t& first, std::int64_t& last);

 private:
  /// Runs `change` on the zone, if it is there; a zone of a list that was replaced or reordered since is not.
  void Change(ZoneRef zone, const std::function<void(kvnode::Zone&)>& change);
  bool PlaysWithLiveSwitches(const kvnode::Instrument& instrument, const kvnode::Zone& zone);
  bool PlaysWithKeySwitch(const kvnode::Instrument& instrument, const kvnode::Zone& zone);
  /// For each zone, whether the choice and key switch of now take it, and the controllers too `withControllers`.
  std::vector<bool> ZonesNow(const kvnode::ZoneSet& set, bool withControllers);
  /// The section, articulations and seating that choose among these zones now.
  kvnode::ZoneChoice ChoiceNow(const std::vector<kvnode::Zone>& zones);

  SamplerEditParts parts_;
};

/// An exclusive velocity top of 0..1 as the highest MIDI velocity that it lets through.
int UnitToMidi127(double x);
