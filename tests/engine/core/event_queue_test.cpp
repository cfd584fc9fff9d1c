/*
 * Pushes events into the queue and checks what a handler is handed, in which order, and what
 * survives an overflow. Two tests run on one thread and keep the events in a recorder to compare
 * afterwards. The last has several threads pushing while the test thread dispatches, and the
 * handler's counters tell each producer when it may go on.
 */
#include "engine/core/event_queue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace kvnode {
namespace {

using enum EngineEventType;

struct Recorder final : EventHandler {
  void Run(const EngineEvent& event) override { events.push_back(event); }
  std::vector<int> Notes() const {
    std::vector<int> notes;
    for (const EngineEvent& event : events) notes.push_back(event.data1);
    return notes;
  }

  std::vector<EngineEvent> events;
};

TEST(EventQueue, RunsEventsWhenTheyAreDueAndInTheOrderPosted) {
  EventQueue queue;
  Recorder recorder;
  // Notes 2 and 4 share offset 10, so their order can only come from the order of posting.
  for (const auto& [note, offset] : {std::pair{1, 40}, {2, 10}, {3, 0}, {4, 10}, {5, 500}}) {
    queue.PushEvent({.data1 = note, .offset = offset});
  }
  queue.DispatchEvents(0, recorder);
  EXPECT_EQ(queue.NextEventOffset(1), 10);
  queue.DispatchEvents(10, recorder);
  EXPECT_EQ(queue.NextEventOffset(11), 40);
  EXPECT_EQ(recorder.Notes(), (std::vector{3, 2, 4}));
  EXPECT_FALSE(queue.Empty());

  queue.DispatchRemaining(recorder);
  EXPECT_EQ(recorder.Notes(), (std::vector{3, 2, 4, 1, 5}));
  EXPECT_TRUE(queue.Empty());
  EXPECT_EQ(queue.NextEventOffset(0), EventQueue::kNoEvent);
}

TEST(EventQueue, AFullRingLosesNoteOnsButNeverWhatEndsANote) {
  EventQueue queue;
  Recorder recorder;
  for (int i = 0; i < 600; ++i) queue.PushEvent({.type = NoteOn, .data1 = 60, .offset = 50});
  for (int i = 0; i < 14; ++i) queue.PushEvent({.type = Sustain, .offset = 50});
  queue.PushEvent({.type = NoteOff, .data1 = 60, .data2 = 3});
  queue.PushEvent({.type = NoteOff, .data1 = 70, .data2 = kPreviewChannel});
  queue.PushEvent({.type = NoteOff, .data1 = 5, .origin = NoteOrigin::Internal});
  queue.PushEvent({.type = AllNotesOff});
  queue.PushEvent({.type = AllSoundOff});

  queue.DispatchEvents(0, recorder);
  EXPECT_TRUE(recorder.events.empty()) << "a note-off ran ahead of its note-on";
  queue.DispatchRemaining(recorder);
  ASSERT_EQ(recorder.events.size(), 496u + 14 + 4);
  // Of the 600 note-ons 496 stay, and so do all 14 sustains, so the tail starts at 496 + 14 = 510.
  // The five events pushed last arrive as four: the note-off for 60 has its channel 3 widened to
  // kAnyChannel, and AllSoundOff covers AllNotesOff.
  const EngineEvent* last = &recorder.events[510];
  EXPECT_EQ(std::tuple(last[0].type, last[0].data1, last[0].data2), std::tuple(NoteOff, 60, kAnyChannel));
  EXPECT_EQ(std::tuple(last[1].data1, last[1].data2), std::tuple(70, kPreviewChannel));
  EXPECT_EQ(std::tuple(last[2].data1, last[2].origin), std::tuple(5, NoteOrigin::Internal));
  EXPECT_EQ(last[3].type, AllSoundOff);
  EXPECT_TRUE(queue.Empty());
}

TEST(EventQueue, KeepsEachProducersOrderUnderContention) {
  // Events that have run keep their places until the end of their batch, so the ring must hold twice those in flight.
  constexpr int kProducers = 3, kEventsEach = 3000, kInFlight = 80;
  EventQueue queue;
  struct Checker final : EventHandler {
    // data2 names the producer and data1 numbers its events, so a swapped, repeated or skipped
    // event breaks the equality.
    void Run(const EngineEvent& event) override { EXPECT_EQ(event.data1, received[event.data2]++); }
    std::array<std::atomic<int>, kProducers> received{};
  } checker;

  // Declared after the queue and the checker, so the threads are joined before what they use is
  // destroyed.
  std::vector<std::jthread> producers;
  for (int producer = 0; producer < kProducers; ++producer) {
    producers.emplace_back([&, producer] {
      // With nothing received a producer waits at i = 81, so the three have at most 243 events in
      // flight.
      for (int i = 0; i < kEventsEach; ++i) {
        while (i - checker.received[producer] > kInFlight) std::this_thread::yield();
        queue.PushEvent({.data1 = i, .data2 = producer});
      }
    });
  }
  for (const std::atomic<int>& count : checker.received) {
    while (count < kEventsEach) queue.DispatchRemaining(checker);
  }
}

}  // namespace
}  // namespace kvnode
