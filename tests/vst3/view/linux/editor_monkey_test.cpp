#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <optional>
#include <random>

#include "editor/editor_size.h"
#include "editor/shell/pages.h"
#include "editor/simple/simple_view_host.h"
#include "platform/files.h"
#include "platform/user_folders.h"
#include "support/library_fixture.h"
#include "support/temp_folder.h"
#include "support/ui/display.h"
#include "vst3/view/view_frame.h"

// A monkey at the plug-in's window, for as long as OSTRALUNE_MONKEY_SECONDS says (a minute unless it is set): bursts
// of random clicks, drags, wheel turns, right-clicks and keys through the real window system, from a fixed seed, while
// the host renders audio; between bursts it switches pages, rescales, and closes and reopens the editor.
namespace vst3 {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr double kDefaultSeconds = 60;
constexpr int kActionsPerBurst = 40;
/// The smallest, the usual and the largest scale of the editor.
constexpr float kScales[] = {kMinEditorScale, 1, kMaxEditorScale};
constexpr int kScreenWidth = 2560, kScreenHeight = 1440;
/// A host's loop that stalls this long is a hang to its user.
constexpr auto kLongestFrame = 5s;

double MonkeySeconds() {
  const std::optional<std::string> set = platform::EnvironmentValue("OSTRALUNE_MONKEY_SECONDS");
  return set ? std::atof(set->c_str()) : kDefaultSeconds;
}

/// Keys a player or a cat might press; with the computer keyboard on, the letters play.
constexpr const char* kKeys[] = {
    "a",      "s",      "d",       "f",         "z",         "x",         "q",      "w",         "1",      "0",
    "space",  "Return", "Escape",  "Tab",       "BackSpace", "Delete",    "Left",   "Right",     "Up",     "Down",
    "Home",   "End",    "Page_Up", "Page_Down", "minus",     "plus",      "period", "shift+Tab", "ctrl+z", "ctrl+y",
    "ctrl+a", "ctrl+c", "ctrl+v",  "ctrl+s",    "shift+Up",  "ctrl+Down", "F1",     "adiaeresis"};
constexpr const char* kModifiers[] = {"shift", "ctrl", "alt"};

/// The actions of one burst as one run of xdotool, which sends them as fast as a quick hand.
class Monkey {
 public:
  explicit Monkey(unsigned seed) : random_(seed) {}

  int Below(int limit) { return static_cast<int>(random_() % static_cast<unsigned>(limit)); }

  std::string Burst(std::pair<int, int> view) {
    std::string commands;
    for (int action = 0; action < kActionsPerBurst; ++action) commands += Action(view) + " ";
    // No button or key stays down past the burst.
    return commands + "mouseup 1 mouseup 3 keyup shift keyup ctrl keyup alt";
  }

 private:
  std::string Action(std::pair<int, int> view) {
    const int width = std::min(view.first, kScreenWidth), height = std::min(view.second, kScreenHeight);
    const std::string at = "mousemove " + std::to_string(Below(width)) + " " + std::to_string(Below(height)) + " ";
    switch (Below(12)) {
      case 0:
      case 1:
      case 2: return at + Click(1);
      case 3: return at + Click(1) + " " + Click(1);
      case 4: return at + Click(3);
      case 5: {
        std::string turns = at;
        for (int turn = 1 + Below(6); turn > 0; --turn) turns += " " + Click(Below(2) ? 4 : 5);
        return turns;
      }
      case 6:
      case 7: {
        std::string drag = at + "mousedown 1";
        for (int step = 1 + Below(8); step > 0; --step)
          drag += " mousemove_relative -- " + std::to_string(Below(81) - 40) + " " + std::to_string(Below(81) - 40);
        return drag + " mouseup 1";
      }
      case 8: {
        const std::string modifier = kModifiers[Below(std::size(kModifiers))];
        return "keydown " + modifier + " " + at + Click(1) + " keyup " + modifier;
      }
      case 9: return "sleep 0.02";
      default: return std::string("key ") + kKeys[Below(std::size(kKeys))];
    }
  }

  /// Down and up at once: xdotool's own click waits a tenth of a second.
  static std::string Click(int button) {
    return "mousedown " + std::to_string(button) + " mouseup " + std::to_string(button);
  }

  std::mt19937 random_;
};

/// Renders on a thread of its own as a host's audio runs, and counts what no sound may hold.
class CheckedAudio {
 public:
  explicit CheckedAudio(test::TestHost& host)
      : thread_([this, &host] {
          for (; !done_; std::this_thread::sleep_for(1ms)) {
            const test::StereoAudio audio = host.Render(256);
            if (!test::AllFinite(audio.left) || !test::AllFinite(audio.right)) ++nonFinite_;
            ++blocks_;
          }
        }) {}
  ~CheckedAudio() {
    done_ = true;
    thread_.join();
  }
  int NonFinite() const { return nonFinite_; }
  int Blocks() const { return blocks_; }

 private:
  std::atomic<bool> done_ = false;
  std::atomic<int> nonFinite_ = 0, blocks_ = 0;
  std::thread thread_;
};

/// The input program alone on the path, so that a click on "Load" or "Help" opens no chooser or browser that would
/// take the monkey's keys.
class OnlyInputOnPath {
 public:
  OnlyInputOnPath() : saved_(platform::EnvironmentValue("PATH").value_or("")) {
    std::filesystem::create_symlink("/usr/bin/xdotool", platform::ToPath(folder_ / "xdotool"));
    test::SetEnvironment("PATH", folder_.Path());
  }
  ~OnlyInputOnPath() { test::SetEnvironment("PATH", saved_); }

 private:
  const test::TempFolder folder_;
  const std::string saved_;
};

class EditorMonkey : public test::LibraryFixture {
 protected:
  void SetUp() override { test::HoldDisplay(); }
};

struct Tally {
  int bursts = 0, openings = 0, rescales = 0, pageSwitches = 0;
  Clock::duration longestFrame{};
};

/// One editor in its host window, which the monkey may close and open again.
class OpenEditor {
 public:
  explicit OpenEditor(test::TestHost& host) : host_(host) {}

  void Open(float scale) {
    const ui::PixelSize size = EditorSizeAt(scale);
    frame_.emplace(host_, size.width, size.height);
    frame_->Drag(size.width, size.height);
    ASSERT_EQ(frame_->Attach(), kOk);
    frame_->Frames(5);
  }
  void Close() {
    if (!frame_) return;
    EXPECT_EQ(Call(frame_->view, &v3_plugin_view::removed), kOk);
    frame_.reset();
  }
  void Reattach() {
    EXPECT_EQ(Call(frame_->view, &v3_plugin_view::removed), kOk);
    ASSERT_EQ(frame_->Attach(), kOk);
  }
  /// As a host does when the user drags its window's corner: the window, and then the view within it.
  void Rescale(float scale) {
    const ui::PixelSize size = EditorSizeAt(scale);
    frame_->window.Resize(size.width, size.height);
    frame_->Drag(size.width, size.height);
    frame_->Frames(2);
    FollowView();
  }
  /// Gives the view the room that it asked for, as from a scale chosen in its menu.
  void FollowView() {
    const auto [width, height] = frame_->ViewSize();
    frame_->window.Resize(width, height);
  }
  /// Runs the host's loop while `steps` runs, as the input reaches the editor only through it.
  void Act(const std::function<void()>& steps, Tally& tally) {
    auto acting = std::async(std::launch::async, steps);
    for (;;) {
      const auto start = Clock::now();
      frame_->Frames(1);
      tally.longestFrame = std::max(tally.longestFrame, Clock::now() - start);
      if (acting.wait_for(0s) == std::future_status::ready) break;
    }
    acting.get();
    frame_->Frames(2);
  }
  /// A point of the editor's own units, in the window's pixels at its present size.
  std::pair<int, int> Pixel(ui::Point point) {
    const auto [width, height] = frame_->ViewSize();
    const double scale = width / kEditorWidth;
    return {static_cast<int>(point.x * scale), static_cast<int>(point.y * scale)};
  }
  std::pair<int, int> ViewSize() { return frame_->ViewSize(); }

 private:
  test::TestHost& host_;
  std::optional<ViewFrame> frame_;
};

void Xdotool(const std::string& commands) {
  // A failed run only loses the rest of a burst.
  static_cast<void>(std::system(("LC_ALL=C.UTF-8 xdotool " + commands + " >/dev/null 2>&1").c_str()));
}

std::string ClickAt(std::pair<int, int> pixel) {
  return "mousemove " + std::to_string(pixel.first) + " " + std::to_string(pixel.second) + " mousedown 1 mouseup 1";
}

/// Back to the full view with no menu or overlay open, then a click on a page's tab.
std::string ShowPage(OpenEditor& editor, int page) {
  const ui::Rect tabs = Pages::kTabBarRect;
  const float tabWidth = (tabs.right - tabs.left) / Pages::kCount;
  const ui::Point tab{tabs.left + tabWidth * (page + 0.5f), (tabs.top + tabs.bottom) / 2};
  return "key Escape key Escape key Escape " + ClickAt(editor.Pixel(editor::SimpleViewHost::kFullButtonRect.Centre())) +
         " " + ClickAt(editor.Pixel(tab));
}

TEST_F(EditorMonkey, ThousandsOfRandomActionsOverEveryPageLeaveAWorkingInstance) {
  const auto end = Clock::now() + std::chrono::duration<double>(MonkeySeconds());
  const OnlyInputOnPath inputOnly;
  Monkey monkey(35);
  Tally tally;
  Bytes saved;
  {
    test::TestHost host;
    host.NoteOn(57);
    CheckedAudio audio(host);
    OpenEditor editor(host);
    editor.Open(1);
    ++tally.openings;
    while (Clock::now() < end) {
      const int page = tally.bursts % Pages::kCount;
      editor.Act([&] { Xdotool(ShowPage(editor, page)); }, tally);
      ++tally.pageSwitches;
      const std::string burst = monkey.Burst(editor.ViewSize());
      editor.Act([&] { Xdotool(burst); }, tally);
      editor.FollowView();
      ++tally.bursts;
      ASSERT_LT(tally.longestFrame, kLongestFrame) << "the editor hangs in burst " << tally.bursts << ": " << burst;
      ASSERT_EQ(audio.NonFinite(), 0) << "in burst " << tally.bursts << ": " << burst;

      switch (monkey.Below(10)) {
        case 0:
          editor.Close();
          editor.Open(kScales[monkey.Below(std::size(kScales))]);
          ++tally.openings;
          break;
        case 1: editor.Reattach(); break;
        case 2:
          editor.Rescale(kScales[monkey.Below(std::size(kScales))]);
          ++tally.rescales;
          break;
        default: break;
      }
    }
    editor.Close();
    EXPECT_GT(audio.Blocks(), 0);
    EXPECT_EQ(audio.NonFinite(), 0);
    saved = host.Save();
  }
  std::printf(
      "%d bursts of %d actions, %d openings, %d rescales, %d page switches; longest frame %lld ms\n", tally.bursts,
      kActionsPerBurst, tally.openings, tally.rescales, tally.pageSwitches,
      static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(tally.longestFrame).count()));

  // What the monkey made is a sound that a new instance takes, opens an editor on and plays.
  ASSERT_FALSE(saved.empty());
  test::TestHost again;
  ASSERT_TRUE(again.Restore(saved));
  EXPECT_EQ(again.Save().size() > 0, true);
  const test::StereoAudio played = again.Play(60, 0.2, 0.2);
  EXPECT_TRUE(test::AllFinite(played.left) && test::AllFinite(played.right));
  OpenEditor editor(again);
  editor.Open(1);
  editor.Close();
}

}  // namespace
}  // namespace vst3
