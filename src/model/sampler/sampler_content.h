#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>

#include "base/hand_off.h"
#include "base/relaxed.h"
#include "model/sampler/instrument.h"
#include "model/sampler/stream_overview.h"

namespace kvnode {

/// An instrument as it was published. It never changes: an edit publishes a new one.
struct ZoneSet : Instrument {
  // Each rises with the kind of change that it names, and with those below it.
  int editGeneration = 0;   ///< Anything was changed.
  int listVersion = 0;      ///< Zones were added, erased or moved: an index taken before is void.
  int listEpoch = 0;        ///< The list was replaced: all voices stop, and the round robins start again.
  int instrumentEpoch = 0;  ///< Another instrument: the controllers and key switches start again too.

  bool anySolo = false;

  /// The indices of the zones that hold the key, in their order, so that a note looks at those alone. Every zone for
  /// a key outside 0..127.
  std::span<const int> ZonesOnKey(int key) const;
  /// Lists the zones of each key again.
  void IndexKeys();

 private:
  std::vector<int> keyZones_, allZones_;
  std::array<int, kSamplerKeys + 1> keyZoneStarts_{};
};

/// What the sampler holds (`engine.Inputs().sampler`). Loaders and editors never wait for the audio thread nor hold
/// it up: they publish a new zone set, which sounds from the next sub-block on.
class SamplerContent {
 public:
  SamplerContent();

  // Any thread but the audio thread.
  /// The latest zones, never null. They stay as they are for as long as the pointer is kept.
  std::shared_ptr<const ZoneSet> Snapshot();
  /// Replaces everything, as loading a file does.
  void InstallInstrument(Instrument instrument);
  /// Replaces the zones and keeps the rest, as undo does.
  void InstallZoneList(std::vector<Zone> zones);
  /// Changes, adds or erases zones in one step. Voices play on and follow their zone's new values, unless it is gone
  /// or has another sample. `edit` must not call back into this object.
  void Edit(const std::function<void(Instrument&)>& edit);
  /// The same, but only while the zone list is of `listVersion`, tested under the lock the edit holds: an index taken
  /// before the list was replaced or reordered would change another zone. False when nothing was run.
  bool EditAt(int listVersion, const std::function<void(Instrument&)>& edit);
  static constexpr int kAnyListVersion = -1;
  /// See `Instrument::AddZone`. To add many, use one `Edit`.
  int AddZone(Zone zone);
  int ZoneListVersion() { return Snapshot()->listVersion; }
  int ZoneEditGeneration() { return Snapshot()->editGeneration; }
  /// The root key of the only zone; -1 unless there is exactly one.
  int SingleZoneRoot();
  /// Like `Snapshot`, but it does not wait for an edit that is under way, and may lack a pushed root key.
  std::shared_ptr<const ZoneSet> Published() const { return published_.Latest(); }
  /// The outline of a streamed sample, which the streaming thread works out on request.
  StreamOverview& Overview() { return overview_; }
  /// Frees the zone sets that no longer sound.
  void Collect() { published_.Collect(); }

  /// Any thread. The orchestra's seating: bit n stands for section n. While any section is soloed only those play.
  Relaxed<std::uint32_t> soloSections, mutedSections;
  /// Any thread. How many samples of the instrument being loaded are read, of how many; a total of 0 is not known.
  /// The loading thread writes them and the window shows them.
  struct LoadCounters {
    Relaxed<int> done, total;
  };
  LoadCounters loadCounters;

  // Audio thread.
  /// Takes the latest set as the current one; true when that is another than before.
  bool Update() { return published_.Update(); }
  const ZoneSet& Current() const { return *published_.Current(); }
  /// Until this call, the set before the current one stays alive.
  void ReleasePrevious() { published_.ReleasePrevious(); }
  /// Gives the only zone of the current set a new root key. Other threads see it in their next snapshot, unless they
  /// have edited the zones meanwhile.
  void PushRoot(int rootKey);

 private:
  enum class Change { Values, Indices, List, Instrument };
  struct alignas(8) RootPush {
    int editGeneration = 0;
    int rootKey = -1;
  };

  std::shared_ptr<const ZoneSet> LatestWithRoot();
  void Publish(Instrument instrument, const ZoneSet& before, Change change);

  std::mutex mutex_;
  HandOff<ZoneSet> published_;
  StreamOverview overview_;
  std::uint32_t lastZoneId_ = 0;
  std::atomic<RootPush> rootPush_;
};

}  // namespace kvnode
