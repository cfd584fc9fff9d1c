/*
 * Passes timed events from many threads to the audio thread without locks. A producer claims a
 * place by advancing the write index, fills it, and publishes it through its sequence number. The
 * consumer runs due events in queue order and frees places only from the oldest end. Note-offs and
 * panics that find the ring full are kept as flags beside it, and `DispatchRemaining` runs them
 * after the ring.
 */
#include "engine/core/event_queue.h"

#include <algorithm>
#include <bit>

namespace kvnode {
namespace {

// The value picks the words in `pendingNoteOffs_`, so the number of kinds must match `kNoteKinds`.
enum NoteKind { kPlayedNote, kPreviewNote, kInternalNote };

NoteKind KindOf(const EngineEvent& event) {
  if (event.origin == NoteOrigin::Internal) return kInternalNote;
  return event.data2 == kPreviewChannel ? kPreviewNote : kPlayedNote;
}

bool HasPriority(EngineEventType type) {
  using enum EngineEventType;
  return type == NoteOff || type == Sustain || type == Sostenuto || type == SoftPedal || type == AllSoundOff ||
         type == AllNotesOff || type == ReleaseKey;
}

}  // namespace

void EventQueue::PushEvent(const EngineEvent& event) {
  // The places from 496 to 510 are left to releases, pedals and panics: with 496 events waiting a
  // note-on is refused, but a note-off still gets in.
  const uint32_t limit = HasPriority(event.type) ? kPriorityLimit : kOrdinaryLimit;
  uint32_t index = 0;
  for (;;) {
    // Read before the write index, so that the difference cannot come out negative.
    const uint32_t oldest = readIndex_.load(std::memory_order_acquire);
    index = writeIndex_.load(std::memory_order_acquire);
    // Unsigned subtraction stays right when the indices wrap: write index 1 and read index
    // 4294967295 give 2.
    if (index - oldest < limit) {
      if (writeIndex_.compare_exchange_weak(index, index + 1, std::memory_order_acq_rel)) break;
    } else if (oldest == readIndex_.load(std::memory_order_acquire)) {
      // A thread held up between the two reads sees a ring that only looks full; this one is.
      return KeepOverflow(event);
    }
  }

  Entry& entry = ring_[index % kCapacity];
  entry.event = event;
  entry.done = false;
  // Stored last, so a reader that sees the number also sees the whole event. Index 512 reuses
  // place 0, where the old number 1 does not pass for 513.
  entry.sequence.store(index + 1, std::memory_order_release);
}

void EventQueue::KeepOverflow(const EngineEvent& event) {
  if (event.type == EngineEventType::AllSoundOff) {
    allSoundOffRequest_ = true;
  } else if (event.type == EngineEventType::AllNotesOff) {
    allNotesOffRequest_ = true;
  } else if (event.type == EngineEventType::NoteOff && IsMidiNote(event.data1)) {
    // Internal note 70 sets bit 6 of word 2 * 2 + 1 = 5. Repeated note-offs of one note merge into
    // one bit, and their channel and velocity are not kept.
    pendingNoteOffs_[KindOf(event) * kWordsPerKind + event.data1 / 64].fetch_or(uint64_t{1} << (event.data1 % 64));
  } else {
    return;
  }
  // Raised after the request is stored, so whoever sees the flag finds the request too.
  overflowed_ = true;
}

bool EventQueue::Empty() const { return readIndex_.load() == writeIndex_.load() && !overflowed_.load(); }

bool EventQueue::IsPublished(uint32_t index) const {
  return ring_[index % kCapacity].sequence.load(std::memory_order_acquire) == index + 1;
}

void EventQueue::DispatchEvents(int offset, EventHandler& handler) {
  const uint32_t end = writeIndex_.load(std::memory_order_relaxed);
  uint32_t oldest = readIndex_.load(std::memory_order_relaxed);
  // Stops at a place that is claimed but not yet published; the events behind it wait for a later
  // dispatch, even if they are due.
  for (uint32_t index = oldest; index != end && IsPublished(index); ++index) {
    Entry& entry = ring_[index % kCapacity];
    if (!entry.done && entry.event.offset <= offset) {
      handler.Run(entry.event);
      entry.done = true;
    }
    // An event that ran out of order keeps its place until all before it have run.
    if (entry.done && index == oldest) ++oldest;
  }
  readIndex_.store(oldest, std::memory_order_release);
  handler.EndOfEvents();
}

void EventQueue::DispatchRemaining(EventHandler& handler) {
  // The plain load spares the costlier exchange in the usual case. The flag is cleared before the
  // requests are taken, so one that arrives meanwhile raises it again for the next call.
  if (!overflowed_.load(std::memory_order_relaxed) || !overflowed_.exchange(false)) {
    return DispatchEvents(kNoEvent, handler);
  }

  // Taken first: whatever was posted before these is then in the ring and runs before them.
  std::array<uint64_t, kPendingWords> noteOffs;
  for (int word = 0; word < kPendingWords; ++word) noteOffs[word] = pendingNoteOffs_[word].exchange(0);
  const bool allSoundOff = allSoundOffRequest_.exchange(false);
  const bool allNotesOff = allNotesOffRequest_.exchange(false);

  DispatchEvents(kNoEvent, handler);
  for (int word = 0; word < kPendingWords; ++word) RunPendingNoteOffs(word, noteOffs[word], handler);
  if (allSoundOff || allNotesOff) {
    handler.Run({.type = allSoundOff ? EngineEventType::AllSoundOff : EngineEventType::AllNotesOff});
  }
  // The handler may have held back notes run since `DispatchEvents` ended, so it is told once
  // more.
  handler.EndOfEvents();
}

void EventQueue::RunPendingNoteOffs(int word, uint64_t bits, EventHandler& handler) {
  const int kind = word / kWordsPerKind;
  // Each round clears the lowest set bit, so the notes of a word end from the lowest up.
  for (; bits != 0; bits &= bits - 1) {
    handler.Run({.type = EngineEventType::NoteOff,
                 .data1 = word % kWordsPerKind * 64 + std::countr_zero(bits),
                 .value = kNoReleaseVelocity,
                 .data2 = kind == kPreviewNote ? kPreviewChannel : kAnyChannel,
                 .origin = kind == kInternalNote ? NoteOrigin::Internal : NoteOrigin::Played});
  }
}

// Queue order is not offset order, so the whole published stretch is searched.
int EventQueue::NextEventOffset(int from) const {
  const uint32_t end = writeIndex_.load(std::memory_order_relaxed);
  int next = kNoEvent;
  for (uint32_t index = readIndex_.load(std::memory_order_relaxed); index != end && IsPublished(index); ++index) {
    const Entry& entry = ring_[index % kCapacity];
    if (!entry.done && entry.event.offset >= from) next = std::min(next, entry.event.offset);
  }
  return next;
}

}  // namespace kvnode
