#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "playing_stream.h"
#include "pulse_server.h"
#include "support/temp_folder.h"

namespace {

// A server that hangs leaves its stream behind when the stream is ended; the next stream plays through another server.
// When the first server dies at last, the stream left behind learns of it, and that is no failure of the one that
// plays; the death of its own server is.
TEST(PulseAudio, AStreamLeftBehindKeepsItsFailureToItself) {
  const test::TempFolder folder;
  test::PlayingStream stream("PulseAudio");
  test::PulseServer hanging(folder, "hanging");
  ASSERT_TRUE(stream.Play());
  hanging.Pause();
  stream.Driver().Close();

  test::PulseServer next(folder, "next");
  ASSERT_TRUE(stream.Play());
  hanging.Kill();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(stream.Driver().Failure(), std::nullopt);
  const int blocks = stream.Blocks();
  EXPECT_TRUE(test::Eventually([&] { return stream.Blocks() > blocks + 10; }));

  next.Kill();
  EXPECT_TRUE(test::Eventually([&] { return stream.Driver().Failure().has_value(); }));
}

}  // namespace
