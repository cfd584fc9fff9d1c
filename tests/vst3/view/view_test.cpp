#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "editor/editor.h"
#include "editor/widgets/knob.h"
#include "files/library/user_data_folder.h"
#include "model/routes/mod_route_list.h"
#include "model/routes/param_dests.h"
#include "platform/files.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "support/ui/display.h"
#include "support/ui/system_user.h"
#include "view_frame.h"

namespace vst3 {
namespace {

class EditorView : public testing::Test {
 protected:
  void SetUp() override { test::HoldDisplay(); }

  test::TestHost host;
};

TEST_F(EditorView, OpensClosesAndReopensWhileANoteSounds) {
  const int timers = host.Context().TimerCount();
  host.NoteOn(57);
  std::atomic<bool> done = false;
  double quietest = 1;
  std::thread audio([&] {
    host.RenderSeconds(0.2);
    for (; !done; std::this_thread::sleep_for(std::chrono::milliseconds(5)))
      quietest = std::min(quietest, test::Rms(host.Render(1024).left));
  });
  for (int views = 0; views < 2; ++views) {
    ViewFrame frame(host);
    EXPECT_EQ(frame.Attach("NSView"), kFalse);
    for (int openings = 0; openings < 2; ++openings) {
      EXPECT_EQ(frame.Attach(), kOk);
      frame.Frames(3);
      EXPECT_TRUE(frame.Reaches({1590, 906}));
      // The last time the host is careless, and only lets go of the view.
      if (views + openings == 2) break;
      EXPECT_EQ(Call(frame.view, &v3_plugin_view::removed), kOk);
      EXPECT_EQ(frame.window.ChildSize(), Size(0, 0));
    }
    EXPECT_TRUE(frame.requests.empty());
  }
  done = true;
  audio.join();
  EXPECT_GT(quietest, 0.001);
  EXPECT_EQ(host.Context().TimerCount(), timers);
}

TEST_F(EditorView, FollowsTheHostsSizeAndContentScale) {
  ViewFrame frame(host);
  frame.SetScale(1.25f);
  EXPECT_EQ(frame.ViewSize(), Size(1988, 1133));
  ASSERT_EQ(frame.Attach(), kOk);
  EXPECT_TRUE(frame.Reaches({1988, 1133}));
  frame.Drag(100, 100);
  EXPECT_TRUE(frame.Reaches({1391, 793}));
  EXPECT_TRUE(frame.requests.empty());

  frame.SetScale(1);
  EXPECT_TRUE(frame.Reaches({1113, 634}));
  EXPECT_EQ(frame.requests, std::vector{Size(1113, 634)});

  frame.refusesResize = true;
  frame.SetScale(2);
  EXPECT_TRUE(frame.Reaches({1113, 634}));
}

TEST_F(EditorView, OpensAtTheSizeThatTheHostRestored) {
  ViewFrame frame(host);
  frame.Drag(1272, 2000);
  ASSERT_EQ(frame.Attach(), kOk);
  EXPECT_TRUE(frame.Reaches({1272, 725}));
}

/// Routes whose sources stand still while no note plays: the rings show their depth and the dots do not move.
constexpr std::array<std::pair<ModSourceId, ModDestId>, 3> kStillRoutes = {
    {{ModSourceId::Lfo1, ModDestId::Filter1Cutoff},
     {ModSourceId::Lfo2, ModDestId::Osc1Level},
     {ModSourceId::Macro1, ModDestId::Filter1Resonance}}};

/// The areas, in the editor's units at 1, of the knobs that those routes reach.
std::vector<ui::Rect> StillRoutesKnobs() {
  test::TestHost host(MakePlug);
  Editor editor(host.Instance<Ostralune>());
  std::vector<ui::Rect> areas;
  for (const editor::Knob* knob : editor.GetScene().Root().All<editor::Knob>())
    if (std::ranges::any_of(kStillRoutes,
                            [&](const auto& route) { return ModDestForParam(knob->Param()) == route.second; }) &&
        knob->IsVisible())
      areas.push_back(knob->DrawArea());
  return areas;
}

Bytes SoundWithStillRoutes() {
  test::TestHost host(MakePlug);
  for (const auto& [source, destination] : kStillRoutes)
    host.Instance<Ostralune>().Engine().Inputs().routes.AddMatrixSlot(source, destination, 0.6f);
  return host.Save();
}

/// How many pixels of two pictures differ by more than two levels in a channel.
int Unlike(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size()) return static_cast<int>(std::max(a.size(), b.size()));
  int unlike = 0;
  for (size_t i = 0; i < a.size(); ++i)
    for (const int shift : {0, 8, 16}) {
      if (std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF)) > 2) {
        ++unlike;
        break;
      }
    }
  return unlike;
}

// A restored sound's routes reach what the engine reports with the host's first processed block, which may come long
// after the view opened. Once the host processes, with no note playing, the knobs that the routes reach show their
// rings as a resize draws them, whether the state came before the view was made, before it was attached or after.
TEST_F(EditorView, ShowsARestoredSoundsModulationOnceTheHostProcesses) {
  if (!test::ScreenShowsEmbeddedWindows()) GTEST_SKIP() << "the screen does not show what the view draws";
  const Bytes sound = SoundWithStillRoutes();
  const std::vector<ui::Rect> knobs = StillRoutesKnobs();
  ASSERT_EQ(knobs.size(), kStillRoutes.size());
  enum class Restored { BeforeTheView, BeforeItsAttaching, AfterIt };
  for (const Restored when : {Restored::BeforeTheView, Restored::BeforeItsAttaching, Restored::AfterIt}) {
    SCOPED_TRACE(static_cast<int>(when));
    test::TestHost fresh;
    const auto restoreAt = [&](Restored step) { return when != step || fresh.Restore(sound); };
    ASSERT_TRUE(restoreAt(Restored::BeforeTheView));
    ViewFrame frame(fresh, 1600, 920);
    ASSERT_TRUE(restoreAt(Restored::BeforeItsAttaching));
    ASSERT_EQ(frame.Attach(), kOk);
    ASSERT_TRUE(restoreAt(Restored::AfterIt));
    ASSERT_TRUE(frame.Reaches({1590, 906}));
    const auto picture = [&] {
      std::vector<std::vector<uint32_t>> pictures;
      for (const ui::Rect& knob : knobs)
        pictures.push_back(frame.window.ColorsIn(static_cast<int>(knob.left), static_cast<int>(knob.top),
                                                 static_cast<int>(knob.Width()), static_cast<int>(knob.Height())));
      return pictures;
    };
    frame.Frames(10);
    const auto unprocessed = picture();
    RunningAudio audio(fresh);
    frame.Frames(30);
    const auto processed = picture();
    frame.Drag(1400, 800);
    ASSERT_TRUE(frame.Reaches({1400, 798}));
    frame.Drag(1590, 906);
    ASSERT_TRUE(frame.Reaches({1590, 906}));
    frame.Frames(10);
    const auto resized = picture();
    for (size_t knob = 0; knob < knobs.size(); ++knob) {
      EXPECT_LE(Unlike(processed[knob], resized[knob]), 8) << "knob " << knob;
      EXPECT_GT(Unlike(unprocessed[knob], resized[knob]), 40) << "knob " << knob << " has a ring once processed";
    }
  }
}

std::string StoredPreferences() {
  const Result<Bytes> file = platform::ReadFile(GetUserDataFolder() + "/preferences.cfg");
  return file ? std::string(file->begin(), file->end()) : std::string();
}

// The user's scale makes the editor larger than the screen: a moment after it opens it shrinks to fit, and the fit is
// not taken for the user's choice. A resize by the user is, once it has held for a moment.
TEST(EditorOnScreen, ShrinksToFitAndStoresOnlyTheUsersOwnScale) {
  test::HoldDisplay();
  const auto [workWidth, workHeight] = test::WorkAreaSize();
  ASSERT_LT(workHeight, 1450) << "the screen holds the largest editor";
  ASSERT_TRUE(platform::WriteFileSafely(GetUserDataFolder() + "/preferences.cfg", AsBytes("guiScalePct=160\n")));
  test::TestHost host;
  ViewFrame frame(host);
  ASSERT_EQ(frame.Attach(), kOk);
  EXPECT_EQ(frame.ViewSize(), Size(2544, 1450));
  const auto [width, height] = frame.FramesWhileUnchanged();
  EXPECT_LE(height, workHeight);
  EXPECT_GE(height, workHeight - 2);
  EXPECT_LE(width, workWidth);
  EXPECT_NEAR(width, height * 1590.0 / 906, 2);
  EXPECT_EQ(frame.requests.back(), Size(width, height));
  EXPECT_TRUE(frame.Reaches({width, height}));
  frame.Frames(60);
  EXPECT_EQ(frame.ViewSize(), Size(width, height)) << "fitted once only";
  EXPECT_NE(StoredPreferences().find("guiScalePct=160"), std::string::npos);

  frame.Drag(1590, 906);
  EXPECT_TRUE(frame.Reaches({1590, 906}));
  for (int i = 0; i < 300 && StoredPreferences().find("guiScalePct=100") == std::string::npos; ++i) frame.Frames(1);
  EXPECT_NE(StoredPreferences().find("guiScalePct=100"), std::string::npos);
}

// The editor's own keys, played with the real pointer and keyboard: the lower row's Z is C3, and the on-screen key of
// middle C lies at the 29th of its 57 white keys.
TEST(EditorInHost, PlaysFromItsKeysAndLeavesNoNoteBehindWhenItCloses) {
  test::HoldDisplay();
  ASSERT_TRUE(platform::WriteFileSafely(GetUserDataFolder() + "/preferences.cfg", AsBytes("qwertyOn=1\n")));
  test::TestHost host;
  ViewFrame frame(host, 1600, 920);
  RunningAudio audio(host);
  const auto act = [&](const std::function<void()>& steps) {
    auto acting = std::async(std::launch::async, steps);
    while (acting.wait_for(std::chrono::seconds(0)) != std::future_status::ready) frame.Frames(1);
    acting.get();
    frame.Frames(10);
  };
  const auto quietAfter = [&](int frames) {
    frame.Frames(frames);
    audio.TakeLoudest();
    frame.Frames(20);
    return audio.TakeLoudest() < 1e-5f;
  };
  // A loaded machine may take a while to render the first blocks after a press.
  const auto soundsWithin = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      frame.Frames(1);
      if (audio.TakeLoudest() > 1e-3f) return true;
    }
    return false;
  };
  ASSERT_EQ(frame.Attach(), kOk);
  ASSERT_TRUE(frame.Reaches({1590, 906}));
  const int middleC = static_cast<int>(70 + 28.5 * (1518.0 / 57)), keyY = 890;

  EXPECT_TRUE(quietAfter(0));
  act([&] { test::MovePointer(middleC, keyY); });
  act([] { test::SetLeftButton(true); });
  EXPECT_TRUE(soundsWithin(300)) << "the key does not sound";
  act([] { test::SetLeftButton(false); });
  EXPECT_TRUE(quietAfter(150)) << "the key hangs";

  // A click on the MACROS heading, away from the keys and from the macro names, which take the keys when clicked.
  act([] { test::MovePointer(800, 384); });
  act([] { test::SetLeftButton(true); });
  act([] { test::SetLeftButton(false); });
  audio.TakeLoudest();
  act([] { test::SetKey('z', true); });
  EXPECT_TRUE(soundsWithin(300)) << "the computer keyboard does not sound";
  act([] { test::SetKey('z', false); });
  EXPECT_TRUE(quietAfter(150));

  // Closing while a key is held ends its note; the editor opens again.
  act([&] { test::MovePointer(middleC, keyY); });
  act([] { test::SetLeftButton(true); });
  EXPECT_TRUE(soundsWithin(300));
  EXPECT_EQ(Call(frame.view, &v3_plugin_view::removed), kOk);
  act([] { test::SetLeftButton(false); });
  EXPECT_TRUE(quietAfter(150)) << "closing leaves the note hanging";
  ASSERT_EQ(frame.Attach(), kOk);
  EXPECT_TRUE(frame.Reaches({1590, 906}));
  EXPECT_TRUE(quietAfter(10));
}

}  // namespace
}  // namespace vst3
