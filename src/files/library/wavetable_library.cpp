/*
 * Hands out wavetables by index, built-in ones and those of the user's files, and keeps them in
 * slots until they fall idle. `Find` returns at once and leaves a missing table to the worker
 * thread; `Load` reads it on the caller's thread; `LoadUnlessBusy` does so only if no other load
 * holds the lock. A scan fills the list that maps indexes to files. Locks are taken in the order
 * `scanMutex_`, `loadMutex_`, `listMutex_`.
 */
#include "files/library/wavetable_library.h"

#include "files/wavetables/wavetable_file.h"
#include "model/wavetable/builtin_wavetables.h"

namespace {

/// Plays in place of an entry that has no table.
constexpr int kFallbackWave = 0;
constexpr std::chrono::seconds kSweepInterval{1};
/// Counted in sweeps and not in seconds, so that a stalled main thread does not make every table look unused.
constexpr int kIdleSweepsBeforeEviction = 3;

int PlayableIndex(int index) {
  // An index that is neither a file's nor a built-in wave's becomes 0, since callers use the
  // result on `slots_` without another check.
  const bool isFile = index >= kFirstFileWave && index < kMaxLibraryWaves;
  return isFile || IsBuiltinWave(index) ? index : kFallbackWave;
}

// Null for an unreadable file and for a lack of memory alike, so `LoadFile` counts either as a
// failed load.
WavetableRef ReadTable(const std::string& path) {
  try {
    const Result<WavetableFrames> frames = ReadWavetableFile(path);
    return frames ? std::make_shared<const Wavetable>(*frames) : nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

WavetableLibrary::WavetableLibrary() {
  // Published before the worker starts, so that `Peek` has its fallback from the first call on.
  slots_[kFallbackWave].cell.Publish(BuiltinWavetable(kFallbackWave));
  worker_ = std::thread([this] { Work(); });
}

WavetableLibrary::~WavetableLibrary() {
  {
    // Under the mutex, so that the flag cannot change between the worker's test and its sleep,
    // which would lose the wake-up.
    const std::lock_guard lock(stopMutex_);
    stopping_ = true;
  }
  stop_.notify_one();
  worker_.join();
}

// Gives the table, the fallback for a slot known to have none, or null for one not loaded yet. It
// also marks the slot as used, which `EvictUnused` reads.
WavetableRef WavetableLibrary::Peek(int index) {
  Slot& slot = slots_[index];
  if (!slot.used) slot.used = true;
  if (WavetableRef table = slot.cell.Get()) return table;
  return slot.hasNoTable ? slots_[kFallbackWave].cell.Get() : nullptr;
}

WavetableRef WavetableLibrary::Find(int index) {
  index = PlayableIndex(index);
  WavetableRef table = Peek(index);
  // `exchange` lets only the first caller raise `requested_` while the slot is waiting. The
  // release pairs with the acquire in `Work`, so a worker that sees the request also sees
  // `wanted`.
  if (!table && !slots_[index].wanted.exchange(true)) requested_.store(true, std::memory_order_release);
  return table;
}

WavetableRef WavetableLibrary::Load(int index) {
  index = PlayableIndex(index);
  // Ends with the table, or with the fallback once the file has used up its chances.
  for (;; LoadSlot(index))
    if (WavetableRef table = Peek(index)) return table;
}

WavetableRef WavetableLibrary::LoadUnlessBusy(int index) {
  index = PlayableIndex(index);
  if (WavetableRef table = Peek(index)) return table;
  if (IsBuiltinWave(index)) return Load(index);
  // `LoadFile` reaches `EnsureScanned` while `loadMutex_` is held, and a scan locks that mutex
  // itself. Without a finished scan this would deadlock.
  if (scanned_) {
    const std::unique_lock lock(loadMutex_, std::try_to_lock);
    if (lock && slots_[index].cell.IsEmpty()) slots_[index].cell.Publish(LoadFile(index));
  }
  // A file that failed to read is tried again by the loader, which counts its chances.
  return Find(index);
}

void WavetableLibrary::Work() {
  try {
    EnsureScanned();
  } catch (const std::exception&) {
    // The next caller who needs the list scans again.
  }
  // Between requests it rests at the slow tick, so that a library that nobody asks wakes ten times a second.
  int busyTicks = 0;
  while (!AwaitTickOrStop(busyTicks > 0 ? kBusyTick : kRestingTick)) {
    // Cleared before the pass, so a request that arrives during `LoadWanted` raises it again and
    // gets a pass of its own.
    if (requested_.exchange(false, std::memory_order_acquire)) {
      LoadWanted();
      busyTicks = kBusyTicks;
    } else if (busyTicks > 0) {
      --busyTicks;
    }
  }
}

bool WavetableLibrary::AwaitTickOrStop(std::chrono::milliseconds tick) {
  std::unique_lock lock(stopMutex_);
  return stop_.wait_for(lock, tick, [this] { return stopping_.load(); });
}

void WavetableLibrary::LoadWanted() {
  for (int index = 0; index < kMaxLibraryWaves && !stopping_; ++index) {
    if (!slots_[index].wanted) continue;
    try {
      Load(index);
    } catch (const std::exception&) {
      // Callers then get the fallback instead of null; a later scan clears the mark if the file is
      // usable.
      slots_[index].hasNoTable = true;
    }
    slots_[index].wanted = false;
  }
}

void WavetableLibrary::LoadSlot(int index) {
  Slot& slot = slots_[index];
  if (IsBuiltinWave(index)) return slot.cell.Publish(BuiltinWavetable(index));
  // Has to come before the lock, because `Scan` takes `loadMutex_` too.
  EnsureScanned();
  const std::lock_guard lock(loadMutex_);
  // Another thread may have loaded the table while this one waited for the lock.
  if (slot.cell.IsEmpty()) slot.cell.Publish(LoadFile(index));
}

// Call with `loadMutex_` held and the list scanned. Null without `hasNoTable` means that the file
// may be tried again, which `Load` does until its entry is no longer usable.
WavetableRef WavetableLibrary::LoadFile(int index) {
  const std::optional<WavetableEntry> entry = EntryAt(index);
  if (!entry || !entry->IsUsable()) {
    slots_[index].hasNoTable = true;
    return nullptr;
  }
  // Read without `listMutex_`, so that questions about names and keys do not wait for the disk.
  WavetableRef table = ReadTable(entry->file.path);
  const std::lock_guard lock(listMutex_);
  // The entry is still there: `Scan` needs `loadMutex_` to change the list, and the caller holds
  // it.
  if (!table) ++list_.At(index)->failedLoads;
  return table;
}

void WavetableLibrary::EnsureScanned() {
  if (scanned_) return;
  const std::lock_guard lock(scanMutex_);
  // Tested again because another thread may have scanned while this one waited.
  if (!scanned_) Scan();
}

bool WavetableLibrary::RebuildEntries() {
  const std::lock_guard lock(scanMutex_);
  return Scan();
}

bool WavetableLibrary::Scan() {
  // The folder is read before the two locks are taken, so loads and lookups go on meanwhile.
  // Callers hold `scanMutex_`.
  const std::vector<platform::ListedFile> files = ListWavetableFiles(preferences_->Get(preference::kWavetables));
  const std::lock_guard loadLock(loadMutex_), listLock(listMutex_);
  const std::vector<int> changed = list_.Update(files);
  // A changed file loses its old table and is read anew on demand; one that has vanished keeps the
  // table already loaded.
  for (const int index : changed)
    if (!list_.At(index)->missingFile) slots_[index].cell.Publish(nullptr);
  for (int index = kFirstFileWave; index < list_.Count(); ++index)
    if (list_.At(index)->IsUsable()) slots_[index].hasNoTable = false;
  // Set after the list is filled, because `EnsureScanned` trusts it without a lock.
  scanned_ = true;
  return !changed.empty();
}

void WavetableLibrary::EvictUnused(Clock::time_point now) {
  // Skips the sweep rather than wait for a load in progress.
  const std::unique_lock lock(loadMutex_, std::try_to_lock);
  if (!lock || now - lastSweep_ < kSweepInterval) return;
  lastSweep_ = now;

  std::vector<Slot*> loaded;
  for (Slot& slot : std::span(slots_).subspan(kFirstFileWave)) {
    slot.cell.Collect();
    if (slot.cell.IsEmpty()) continue;
    // Reads and clears the mark in one step, so each sweep sees only the use since the one before.
    slot.idleSweeps = slot.used.Exchange(false) ? 0 : slot.idleSweeps + 1;
    loaded.push_back(&slot);
  }
  // The least idle come first, and the first `kKeptFileTables` stay however idle they are. A table
  // beyond them goes at its third sweep in a row without use, when its count has run 1, 2, 3.
  std::ranges::stable_sort(loaded, {}, &Slot::idleSweeps);
  for (std::size_t rank = kKeptFileTables; rank < loaded.size(); ++rank)
    if (loaded[rank]->idleSweeps >= kIdleSweepsBeforeEviction) loaded[rank]->cell.Publish(nullptr);
}

int WavetableLibrary::Count() {
  EnsureScanned();
  const std::lock_guard lock(listMutex_);
  return list_.Count();
}

int WavetableLibrary::LeftOut() {
  EnsureScanned();
  const std::lock_guard lock(listMutex_);
  return list_.LeftOut();
}

std::optional<WavetableEntry> WavetableLibrary::EntryAt(int index) {
  if (index < kFirstFileWave) return std::nullopt;
  EnsureScanned();
  const std::lock_guard lock(listMutex_);
  const WavetableEntry* entry = list_.At(index);
  // A copy, so that it stays valid once the lock is released and a scan changes the list.
  return entry ? std::optional(*entry) : std::nullopt;
}

std::string WavetableLibrary::NameAt(int index) {
  if (IsBuiltinWave(index) || index == kEditorLiveWave) return BuiltinWaveName(index);
  const std::optional<WavetableEntry> entry = EntryAt(index);
  return entry ? entry->Name() : "";
}

std::string WavetableLibrary::KeyAt(int index) {
  const std::optional<WavetableEntry> entry = EntryAt(index);
  return entry ? entry->Key() : "";
}

bool WavetableLibrary::ContainsKey(std::string_view key) {
  EnsureScanned();
  const std::lock_guard lock(listMutex_);
  return list_.FindExact(key) >= 0;
}

bool WavetableLibrary::HasRoomFor(std::string_view key) {
  EnsureScanned();
  const std::lock_guard lock(listMutex_);
  return list_.HasRoomFor(key);
}

int WavetableLibrary::FindByKey(std::string_view key) {
  EnsureScanned();
  const std::lock_guard lock(listMutex_);
  const int exact = list_.FindExact(key);
  // The looser match by file name counts only when the exact key is not listed.
  return exact >= 0 ? exact : list_.FindByFileName(key);
}

// Reads the file afresh and leaves the slot and the count of failed loads alone. Null for a
// built-in wave, which has no entry.
WavetableRef WavetableLibrary::LoadTableCopy(int index) {
  const std::optional<WavetableEntry> entry = EntryAt(index);
  return entry ? ReadTable(entry->file.path) : nullptr;
}
