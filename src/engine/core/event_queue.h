#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>

#include "engine/core/engine_event.h"

namespace kvnode {

/// What the queue hands its due events to.
class EventHandler {
 public:
  virtual void Run(const EngineEvent& event) = 0;
  /// After the last event of each dispatch: what `Run` held back runs now, in its order.
  virtual void EndOfEvents() {}

 protected:
  ~EventHandler() = default;
};

/// Lock-free ring of timed events with many producers and one consumer. A full ring drops what starts or changes
/// sound, but never what ends it: note-offs and panics then wait beside the ring.
class EventQueue {
 public:
  static constexpr int kNoEvent = std::numeric_limits<int>::max();
  static constexpr uint32_t kOrdinaryLimit = 496;
  static constexpr uint32_t kPriorityLimit = 510;

  // Any thread.
  void PushEvent(const EngineEvent& event);
  bool Empty() const;

  // Audio thread.
  /// Runs, in queue order, the events whose offset is at most `offset`. Later ones stay queued.
  void DispatchEvents(int offset, EventHandler& handler);
  /// Ends a sub-block: runs all that is queued, then what found the ring full, so that no note-off overtakes its
  /// note-on.
  void DispatchRemaining(EventHandler& handler);
  /// The smallest queued offset from `from` on, or kNoEvent.
  int NextEventOffset(int from) const;

 private:
  static constexpr uint32_t kCapacity = 512;
  /// Played, preview and internal notes end by different paths, so each kind has its own bits.
  static constexpr int kNoteKinds = 3;
  static constexpr int kWordsPerKind = kMidiNoteCount / 64;
  static constexpr int kPendingWords = kNoteKinds * kWordsPerKind;

  struct Entry {
    std::atomic<uint32_t> sequence{0};  ///< Absolute index + 1 once the event is published.
    EngineEvent event;
    bool done = false;
  };

  bool IsPublished(uint32_t index) const;
  void KeepOverflow(const EngineEvent& event);
  static void RunPendingNoteOffs(int word, uint64_t bits, EventHandler& handler);

  std::array<Entry, kCapacity> ring_;
  std::atomic<uint32_t> writeIndex_{0};
  std::atomic<uint32_t> readIndex_{0};
  std::array<std::atomic<uint64_t>, kPendingWords> pendingNoteOffs_{};
  std::atomic<bool> allSoundOffRequest_{false};
  std::atomic<bool> allNotesOffRequest_{false};
  std::atomic<bool> overflowed_{false};
};

}  // namespace kvnode
