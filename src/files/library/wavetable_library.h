#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include "base/relaxed.h"
#include "base/shared_service.h"
#include "files/library/preferences.h"
#include "files/library/wavetable_list.h"
#include "model/wavetable/wavetable_source.h"
#include "platform/semaphore.h"

/// What the wave parameters choose from: the built-in waves, then the files in the user's wavetable folder. Instances
/// share one through `SharedService`. Its own thread scans the folder once and loads each table when it is first
/// wanted.
class WavetableLibrary final : public WavetableSource {
 public:
  using Clock = std::chrono::steady_clock;
  /// Tables from files stay loaded up to this number, and beyond it for as long as they are in use.
  static constexpr int kKeptFileTables = 16;

  WavetableLibrary();
  ~WavetableLibrary() override;

  // Both count as a use of the table.
  WavetableRef Find(int index) override;
  WavetableRef Load(int index) override;

  // Any thread but the audio thread. What concerns a file waits for the first scan.

  int Count();
  /// Nothing for a built-in wave and outside the library.
  std::optional<WavetableEntry> EntryAt(int index);
  /// Empty outside the library and for the unused indices among the built-in waves.
  std::string NameAt(int index);
  /// Empty unless the entry is a file.
  std::string KeyAt(int index);
  bool ContainsKey(std::string_view key);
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
  struct Slot {
    WavetableCell cell;
    std::atomic<bool> wanted{false};
    Relaxed<bool> hasNoTable, used;
    int idleSweeps = 0;
  };

  void Work();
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

  std::atomic<bool> stopping_{false};
  platform::Semaphore wake_;
  std::thread worker_;
};
