#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/user_folders.h"
#include "playing_stream.h"
#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;

/// Sets the ALSA library up, while it lives, with the failing sound card alone as its default device, failing half a
/// second after it starts.
class FailingCard {
 public:
  FailingCard(const test::TempFolder& folder, const std::string& fault)
      : previous_(platform::EnvironmentValue(kVariable).value_or("")) {
    const std::string library = std::string("lib \"") + FAILING_SOUND_CARD + "\"";
    const std::string configuration = "pcm_type.failing { " + library + " }\nctl_type.failing { " + library +
                                      " }\npcm.!default { type failing fault \"" + fault +
                                      "\" after 24000 }\nctl.!default { type failing }\n";
    // The library reads its configuration again when the list of its files changes.
    test::SetEnvironment(kVariable, folder.Write(fault + ".conf", configuration));
  }
  ~FailingCard() { test::SetEnvironment(kVariable, previous_); }

 private:
  static constexpr char kVariable[] = "ALSA_CONFIG_PATH";

  std::string previous_;
};

std::chrono::duration<double> ProcessorTime() {
  timespec time = {};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
  return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

/// The stream's failure once it comes within `patience`.
std::optional<std::string> FailureWithin(app::AudioDriver& driver, std::chrono::milliseconds patience) {
  for (const auto end = std::chrono::steady_clock::now() + patience; std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(10ms))
    if (auto failure = driver.Failure()) return failure;
  return std::nullopt;
}

// Each way a device fails, through the ALSA library's own handling of it: a device that runs dry is prepared again and
// plays on; one that cannot be prepared again, whose pipe breaks while it runs, or that is unplugged, ends its stream
// as a failure that names the cause. The failed stream waits until it is closed, its thread never spinning.
TEST(AlsaAudio, ADeviceThatRunsDryPlaysOnAndOneThatBreaksEndsItsStreamWithoutSpinning) {
  const struct {
    const char* fault;
    const char* cause;  ///< Part of the failure's text; none when the stream plays on.
  } cases[] = {{"underrun", nullptr},
               {"unprepared", "error preparing device after underrun"},
               {"broken_pipe", "Broken pipe"},
               {"gone", "No such device"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    const test::TempFolder folder;
    const FailingCard card(folder, c.fault);
    test::PlayingStream stream("ALSA");
    ASSERT_TRUE(stream.Play());

    const std::optional<std::string> failure = FailureWithin(stream.Driver(), 2s);
    if (!c.cause) {
      EXPECT_EQ(failure, std::nullopt);
      const int blocks = stream.Blocks();
      EXPECT_TRUE(test::Eventually([&] { return stream.Blocks() > blocks + 10; }));
    } else if (!failure) {
      ADD_FAILURE() << "no failure";
    } else {
      EXPECT_NE(failure->find(c.cause), std::string::npos) << *failure;
      const auto used = ProcessorTime();
      std::this_thread::sleep_for(300ms);
      EXPECT_LT(ProcessorTime() - used, 100ms) << "the stream's thread spins";
    }
    stream.Driver().Close();
  }
}

}  // namespace
