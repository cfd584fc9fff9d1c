/*
 * Runs the built program with --screenshot in a child process and checks its exit status, its log
 * and the picture it leaves, then plays a tone through the system's sound drivers within this
 * process. The screenshot tests set XDG_CONFIG_HOME to a temporary folder first, because the child
 * is meant to start from the settings there. In the sound test an AppHost makes a ToneListener as
 * its plug-in, whose ProcessBlock both sends the tone and judges what comes back. The count it
 * keeps is all that the polling test reads.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <set>

#include "app/app_host.h"
#include "app/system_devices.h"
#include "child_process.h"
#include "editor/editor.h"
#include "editor/simple/simple_overlay.h"
#include "editor/widgets/knob.h"
#include "files/library/user_data_folder.h"
#include "platform/files.h"
#include "platform/user_folders.h"
#include "plugin/make_plug.h"
#include "support/temp_folder.h"
#include "support/ui/display.h"
#include "support/ui/ui_driver.h"
#include "ui/image.h"

namespace app {
namespace {

TEST(Program, SavesAScreenshotOrEndsWithAFailingStatusAndNoMessage) {
  test::HoldDisplay();
  const test::TempFolder folder;
  test::SetEnvironment("XDG_CONFIG_HOME", folder.Path());
  // Wait gives an optional status, so a program that never ends compares unequal to 0 and to 1 and
  // fails the test instead of passing for either.
  const auto run = [&](const std::string& path) {
    return test::ChildProcess({OSTRALUNE_PROGRAM, "--screenshot", path}, folder / "log").Wait();
  };
  EXPECT_EQ(run(folder / "no such folder/shot.png"), 1);
  if (const Result<Bytes> log = platform::ReadFile(folder / "log")) {
    EXPECT_EQ(AsText(*log).find("screenshot"), std::string_view::npos) << AsText(*log);
  }
  ASSERT_EQ(run(folder / "my shot.png"), 0);

  const Result<Bytes> file = platform::ReadFile(folder / "my shot.png");
  ASSERT_TRUE(file);
  const ui::Image image = ui::DecodeImage(*file).value();
  // A small screen makes for a smaller editor, but never for another shape.
  EXPECT_GE(image.width, 1113);
  // The full editor is 1590 by 906, so a picture 1113 wide must be 634 high, give or take the
  // pixel lost to rounding.
  EXPECT_NEAR(image.height, image.width * 906.0 / 1590, 1);
  EXPECT_TRUE(std::ranges::all_of(image.pixels, [](ui::Color pixel) { return pixel == pixel.WithAlpha(255); }));
  // A picture that was never drawn could be opaque and of the right shape, so one pixel other than
  // black is asked for too.
  EXPECT_TRUE(std::ranges::any_of(image.pixels, [](ui::Color pixel) { return pixel != ui::kBlack; }));
}

// The picture waits until the editor has filled in: the knobs of the simple view show their values.
TEST(Program, TakesItsScreenshotOnceTheKnobsShowTheirValues) {
  test::HoldDisplay();
  const test::TempFolder folder;
  test::SetEnvironment("XDG_CONFIG_HOME", folder.Path());
  ASSERT_TRUE(platform::WriteFileSafely(GetUserDataFolder() + "/preferences.cfg", AsBytes("simpleView=1\n")));
  ui::Rect pill;
  {
    // The host keeps to devices declared before it, and the block ends them all before the child
    // starts; only the place of the pill is carried out.
    SystemDevices devices;
    AppHost host(devices, {.makePlugin = MakePlug, .noIo = true});
    Editor editor(host.GetPlugin());
    test::UiDriver user(editor.GetScene());
    user.Frame();
    for (const editor::Knob* knob : editor.SimpleView().Overlay()->Knobs())
      if (knob->IsVisible() && knob->Param() == kAttack)
        pill = {knob->Bounds().CentreX() - 12, knob->Bounds().bottom - 10, knob->Bounds().CentreX() + 12,
                knob->Bounds().bottom - 3};
  }
  // Without a visible attack knob the pill keeps its initial value, and there would be no area to
  // search.
  ASSERT_GT(pill.Width(), 0);
  ASSERT_EQ(test::ChildProcess({OSTRALUNE_PROGRAM, "--screenshot", folder / "shot.png"}, folder / "log").Wait(), 0);
  const Result<Bytes> file = platform::ReadFile(folder / "shot.png");
  ASSERT_TRUE(file);
  const ui::Image image = ui::DecodeImage(*file).value();
  // Bounds are in units of the full editor. In a picture 1113 wide the scale is 0.7, and the pill
  // of 24 by 7 covers about 17 by 5 pixels.
  const float scale = static_cast<float>(image.width) / 1590;
  std::set<uint32_t> shades;
  for (int y = static_cast<int>(pill.top * scale); y < static_cast<int>(pill.bottom * scale); ++y)
    for (int x = static_cast<int>(pill.left * scale); x < static_cast<int>(pill.right * scale); ++x)
      shades.insert(image.At(x, y).ToHex());
  EXPECT_GT(shades.size(), 3u) << "no value under the attack knob";
}

/// Plays a tone on the left only, and counts the blocks in which it hears just that.
class ToneListener final : public Plugin {
 public:
  using Plugin::Plugin;
  static std::unique_ptr<Plugin> Make(Host& host) { return std::make_unique<ToneListener>(host); }

  void OnParamChange(ParamId) override {}
  void OnReset(const ProcessSetup&) override { heard = 0; }
  std::optional<Bytes> SerializeState() override { return {}; }
  bool UnserializeState(ByteSpan) override { return false; }

  // The left output gets one sine cycle per kSubBlockFrames with a peak of 0.5. Left input peaks
  // from 0.48 to 0.52 count if the right stays under 0.02, so swapped or mixed channels do not: a
  // mix with 0.25 on both sides fails. Without an input the peaks stay 0 and the block is not
  // counted.
  void ProcessBlock(const AudioBlock& block) override {
    block.output.Clear();
    float left = 0, right = 0;
    for (int i = 0; i < block.output.frames; ++i) {
      block.output.left[i] = 0.5f * std::sin(2 * std::numbers::pi_v<float> * static_cast<float>(i) / kSubBlockFrames);
      if (!block.inputLeft) continue;
      left = std::max(left, block.inputLeft[i]);
      right = std::max(right, block.inputRight[i]);
    }
    if (std::abs(left - 0.5f) < 0.02f && right < 0.02f) heard.Add(1);
  }

  Relaxed<int> heard;
};

TEST(SystemDevices, WhatPlaysThroughPulseAudioComesBackAtItsInput) {
  if (!platform::EnvironmentValue("OSTRALUNE_TEST_SOUND")) GTEST_SKIP() << "run it under scripts/with-sound-server";
  SystemDevices devices;
  for (const auto& [id, name] : devices.AudioDrivers()) {
    if (name == "JACK" || name == "ALSA") continue;
    SCOPED_TRACE(name);
    const test::TempFolder folder;
    AppHost host(devices, {ToneListener::Make, folder.Write("settings.ini", "[audio]\ndriver=" + std::to_string(id))});
    host.onNotice = [](const Notice& notice) { ADD_FAILURE() << notice.text; };
    ASSERT_TRUE(host.TryToChangeAudio());
    const auto& synth = static_cast<ToneListener&>(host.GetPlugin());
    // The test has to call Tick itself while it waits. A notice counts as a failure and ends the
    // wait at once, rather than after the full time.
    EXPECT_TRUE(test::Eventually([&] {
      host.Tick();
      return synth.heard > 200 || testing::Test::HasFailure();
    }));
  }
}

}  // namespace
}  // namespace app
