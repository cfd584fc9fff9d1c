#pragma once

#include <array>

#include "model/wavetable/wavetable.h"
#include "model/wavetable/wavetable_cell.h"

/// The wavetable library as the engine sees it. It must outlive every engine that plays from it.
class WavetableSource {
 public:
  virtual ~WavetableSource() = default;

  /// Audio threads, several at once: must not wait, allocate or free.
  ///
  /// The table that a value of a wave parameter plays; an entry that is empty or unusable, or an index past the list,
  /// plays entry 0, rather than whichever entry happens to be last, which would change as the folder grows. Null means
  /// that the table is still to be loaded, and that this call has asked for it. The source keeps every table that it
  /// handed out until the caller has dropped it, as a `WavetableCell` does.
  virtual WavetableRef Find(int index) = 0;

  /// The main thread, and offline rendering: as `Find`, but waits for a table that has to be loaded.
  virtual WavetableRef Load(int index) { return Find(index); }
};

/// What the oscillators of one plug-in instance can play: the shared library, and each oscillator's own table, which
/// stands in for the entry `kEditorLiveWave`. Must outlive the voices.
class OscillatorWavetables {
 public:
  /// Without a library it plays the built-in waves, which it then has to build all at once.
  explicit OscillatorWavetables(WavetableSource* library = nullptr);

  // Any thread.
  WavetableSource& Library() const { return *library_; }
  WavetableCell& UserTable(int oscillator) { return userTables_[oscillator]; }
  const WavetableCell& UserTable(int oscillator) const { return userTables_[oscillator]; }

  /// Audio thread. Null while the table is being loaded.
  WavetableRef ResolveOscillatorTable(int oscillator, int index) const;

 private:
  WavetableSource* library_;
  std::array<WavetableCell, 3> userTables_;
};
