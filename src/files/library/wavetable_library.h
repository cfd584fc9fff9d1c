#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "base/relaxed.h"
#include "base/shared_service.h"
#include "files/library/preferences.h"
#include "files/library/wavetable_list.h"
#include "model/wavetable/wavetable_source.h"

/// What the wave parameters choose from: the built-in waves, then the files in the user's wavetable folder. Instances
/// share one through `SharedService`. Its own thread scans the folder once and loads each table when it is first
/// wanted: it looks for what the audio thread asked for on a tick of its own, so that asking makes no system call.
class WavetableLibrary final : public WavetableSource {
 public:
  using Clock = std::chrono::steady_clock;
  /// How often the loader looks for tables that were asked for and are not loaded: at the resting tick, and at the
  /// busy one for a while after it found one. A first use waits up to a tick and the time to read the file.
  static constexpr std::chrono::milliseconds kBusyTick{10}, kRestingTick{100};
  static constexpr int kBusyTicks = 100;
  /// Tables from files stay loaded up to this number, and beyond it for as long as they are in use.
  static constexpr int kKeptFileTables = 16;

  WavetableLibrary();
  ~WavetableLibrary() override;

  // Both count as a use of the table.
  WavetableRef Find(int index) override;
  WavetableRef Load(int index) override;
  /// Reads the table at once when no read or scan holds the library, else asks the loader for it as `Find` does: for a
  /// thread that must not wait, such as the window's. Null until the table is there.
  WavetableRef LoadUnlessBusy(int index);

  // Any thread but the audio thread. What concerns a file waits for the first scan.

  int Count();
  /// The files that the last scan found no room for.
  int LeftOut();
  /// Nothing for a built-in wave and outside the library.
  std::optional<WavetableEntry> EntryAt(int index);
  /// Empty outside the library and for the unused indices among the built-in waves. An index past the last entry
  /// finds no table, so it is given no name: the last entry's would name a table that does not play.
  std::string NameAt(int index);
  /// Empty unless the entry is a file.
  std::string KeyAt(int index);
  bool ContainsKey(std::string_view key);
  /// Whether a file with this key would be listed; see `WavetableList::HasRoomFor`.
  bool HasRoomFor(std::string_view key);
  /// The entry with this key, else one with its file name in another folder, else -1.
  int FindByKey(std::string_view key);
  /// Reads an entry's file without keeping it; null when there is none or it cannot be read.
  WavetableRef LoadTableCopy(int index);

  /// Scans the folder again; true when a file is new, changed or lost. No entry changes its index, and a loaded table
  /// outlives its file.
  bool RebuildEntries();
  /// Frees the file tables that have gone unused longest. To be called regularly; it never waits for a load.
  void EvictUnused(Clock::time_point now = Clock::now());

 private:
  /// Holds the load lock from a test, as a long read or a scan does.
  friend class WavetableLibraryProbe;

  struct Slot {
    WavetableCell cell;
    std::atomic<bool> wanted{false};
    Relaxed<bool> hasNoTable, used;
    int idleSweeps = 0;
  };

  void Work();
  /// True once the library is ending.
  bool AwaitTickOrStop(std::chrono::milliseconds tick);
  void LoadWanted();
  void EnsureScanned();
  bool Scan();
  /// Marks the use. Null when the table is still to be loaded.
  WavetableRef Peek(int index);
  void LoadSlot(int index);
  WavetableRef LoadFile(int index);

  const std::shared_ptr<Preferences> preferences_ = SharedService<Preferences>();
  std::array<Slot, kMaxLibraryWaves> slots_;

  // Locked in this order.
  std::mutex scanMutex_;
  std::mutex loadMutex_;  // Filling and emptying the slots of files, `idleSweeps` and `lastSweep_`.
  std::mutex listMutex_;
  std::atomic<bool> scanned_{false};
  Clock::time_point lastSweep_;
  WavetableList list_;

  /// Raised by the audio thread when it wants a table that is not loaded, lowered by the loader as it looks.
  std::atomic<bool> requested_{false};
  std::mutex stopMutex_;
  std::condition_variable stop_;
  std::atomic<bool> stopping_{false};  // Raised under `stopMutex_`.
  std::thread worker_;
};
