#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "model/wavetable/wavetable.h"

/// A place where a table is published for any number of audio threads.
///
/// A replaced table stays with the cell until nobody holds a reference that came from `Get`. Dropping such a reference
/// therefore never frees memory while the cell exists, and the audio thread may keep one for as long as it likes.
class WavetableCell {
 public:
  // Any thread but the audio thread.

  /// Null empties the cell.
  void Publish(WavetableRef table);
  /// Frees the replaced tables that nobody holds any longer. `Publish` does so too.
  void Collect();

  // Any thread; neither waits nor allocates.

  WavetableRef Get() const;
  bool IsEmpty() const { return current_.load() == nullptr; }

 private:
  void CollectLocked();

  std::atomic<const WavetableRef*> current_{nullptr};
  mutable std::atomic<int> readers_{0};  // Threads inside `Get`.
  std::mutex writerMutex_;
  std::vector<std::unique_ptr<const WavetableRef>> published_;
};
