/*
 * Checks how the command line and the settings text are read, how unusable values are replaced,
 * and what a start leaves in the settings file. The parsing tests pass the ids of the drivers that
 * exist along with the text, since a stored driver is judged against them. The last two tests
 * start a whole AppRig and look at its file, stream and notices.
 */
#include <gtest/gtest.h>

#include "app/command_line.h"
#include "fake_devices.h"

namespace app {
namespace {

constexpr int kBothDrivers[] = {0, 2}, kOneDriver[] = {0};

// The word after --screenshot is the path even if it looks like a switch, and a path implies noIo.
// A --screenshot with nothing after it is ignored, and capitals do not match.
TEST(CommandLine, TakesItsTwoSwitchesInAnyOrder) {
  const struct {
    std::vector<std::string> arguments;
    std::string path;
    bool noIo;
  } cases[] = {{{}, "", false},
               {{"x", "--no-io"}, "", true},
               {{"--screenshot", "my shot.png"}, "my shot.png", true},
               {{"--screenshot", "--no-io"}, "--no-io", true},
               {{"--NO-IO", "--screenshot"}, "", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(ParseCommandLine(c.arguments).screenshotPath, c.path);
    EXPECT_EQ(ParseCommandLine(c.arguments).noIo, c.noIo) << c.path;
  }
}

// Section and key names match in any case. A buffer of 100 becomes 128, but text, negative or huge
// numbers give 64. Sample rates outside the range up to 768000 give 44100. Driver 1 is not among 0
// and 2 and becomes 2, while 7 becomes 0.
TEST(Settings, UnusableNumbersAreMended) {
  const struct {
    const char* line;
    int AppSettings::*field;
    int expected;
  } cases[] = {{"buffer=100", &AppSettings::bufferFrames, 128},
               {"BUFFER = 8192", &AppSettings::bufferFrames, 8192},
               {"buffer=many", &AppSettings::bufferFrames, 64},
               {"buffer=-64", &AppSettings::bufferFrames, 64},
               {"buffer=2147483647", &AppSettings::bufferFrames, 64},
               {"sr=7999", &AppSettings::sampleRate, 44100},
               {"sr=768000", &AppSettings::sampleRate, 768000},
               {"sr=768001", &AppSettings::sampleRate, 44100},
               {"driver=1", &AppSettings::driver, 2},
               {"driver=7", &AppSettings::driver, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(ParseSettings(std::string("[Audio]\r\n") + c.line, kBothDrivers).*c.field, c.expected) << c.line;
  for (const char* text : {"[audio]\ndriver=1", "[audio]\ndriver=2"})
    EXPECT_EQ(ParseSettings(text, kOneDriver).driver, 0);
  // Both sections have an indev key; the one under [midi] must not change the audio input.
  EXPECT_EQ(ParseSettings("[midi]\nindev=Keys", kOneDriver).input.current, "Built-in Input");
}

TEST(Settings, EveryKeySurvivesReadingAndWriting) {
  // The value "Mikrofon (Gerät=1)" holds an equals sign itself, so only the first one in a line
  // may split it.
  const std::string text =
      "[audio]\ndriver=2\nindev=Mikrofon (Gerät=1)\noutdev=Out\nin1=3\nin2=4\nout1=5\nout2=6\nbuffer=320\nsr=96000\n"
      "[midi]\nindev=Keys:Keys 24:0\noutdev=Pads\ninchan=10\noutchan=16\n";
  EXPECT_EQ(FormatSettings(ParseSettings(text, kBothDrivers)), text);
}

TEST(Settings, AFirstStartWithoutDevicesWritesTheDefaultsAndOpensNothing) {
  test::AppRig rig;
  rig.Start({}, true);
  EXPECT_EQ(rig.File(),
            "[audio]\ndriver=0\nindev=Default Device\noutdev=Default Device\nin1=1\nin2=2\nout1=1\nout2=2\nbuffer=512\n"
            "sr=44100\n[midi]\nindev=off\noutdev=off\ninchan=0\noutchan=0\n");
  EXPECT_FALSE(rig.devices.stream);
  EXPECT_TRUE(rig.notices.empty());
}

TEST(Settings, AStartRemovesWhatAKilledSaveOfThemLeft) {
  test::AppRig rig;
  // The leftover has to be there before Start, which is what clears it away.
  const std::string left = rig.folder.Write("Ostralune/settings.ini.2000000004.9.tmp", "[audio]\n");
  rig.Start({}, true);
  EXPECT_TRUE(platform::IsMissing(left));
  EXPECT_TRUE(rig.FileHas("driver=0"));
}

}  // namespace
}  // namespace app
