/*
 * Feeds constant levels to the output monitors and notes to the log, then checks what they keep.
 */
#include "model/output_monitors.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/note_log.h"

namespace {

void FeedLevel(OutputMonitors& monitors, float level, int frames) {
  std::vector<float> samples(frames, level);
  monitors.Feed({samples.data(), samples.data(), frames}, 48000, true);
}

TEST(OutputMonitors, ShowSoundAndOneSilentBlockAfterIt) {
  const auto monitors = std::make_unique<OutputMonitors>();
  monitors->outputCaptureOn = true;
  FeedLevel(*monitors, 1, 256);
  FeedLevel(*monitors, 0, 8000);
  EXPECT_EQ(monitors->capture.LastWritten(), 8256);
  EXPECT_EQ(monitors->capture.LastAudible(), 256);
  EXPECT_EQ(monitors->capture.Right(255), 1);

  std::vector<float> levels;
  // The 8000 silent frames give a single block, so the scope falls to zero and is then left alone.
  for (OutputAnalyserFeed::Block block; monitors->scope.Pop(block);) levels.push_back(block.left[0]);
  EXPECT_EQ(levels, (std::vector{1.0f, 0.0f}));

  // 8000 frames at 48 kHz are 167 ms, so the clip light is still on; 200 more make 171 ms, and
  // 0.99 does not light it again.
  EXPECT_TRUE(monitors->clip.IsActive());
  FeedLevel(*monitors, 0.99f, 200);
  EXPECT_FALSE(monitors->clip.IsActive()) << "held for longer than 170 ms";
}

TEST(NoteLog, KeepsTheLatestNotesInOrder) {
  const auto log = std::make_unique<NoteLog>();
  for (int i = 0; i < NoteLog::kCapacity + 10; ++i) log->Append({.time = i, .note = 60, .velocity = 100});
  const std::vector<LoggedNote> notes = log->Copy();
  ASSERT_EQ(std::ssize(notes), NoteLog::kCapacity);
  // Ten notes more than the capacity push out times 0 to 9.
  EXPECT_EQ(notes.front().time, 10);
  EXPECT_EQ(notes.back().time, NoteLog::kCapacity + 9);
}

}  // namespace
