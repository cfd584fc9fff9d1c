#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>

#include "editor/browser/preset_browser.h"
#include "editor/editor.h"
#include "editor/header/history_button.h"
#include "editor/keys/mini_keys.h"
#include "editor/simple/mode_button.h"
#include "editor/simple/simple_overlay.h"
#include "editor/simple/simple_strip.h"
#include "editor/theme/palette.h"
#include "editor/widgets/knob.h"
#include "platform/files.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "support/library_fixture.h"
#include "support/ui/display.h"
#include "support/ui/system_user.h"
#include "support/ui/ui_driver.h"
#include "ui/dialogs/menu_popup.h"
#include "view_frame.h"

namespace vst3 {
namespace {

using namespace std::chrono_literals;
using editor::KVPresetBrowser;

constexpr const char* kPresetName = "evening";
constexpr int kThemeChoice = static_cast<int>(editor::Theme::Solar);

/// Where the editor's controls lie at its own size, as an editor of the same build lays them out without a window.
struct Places {
  ui::Point simpleButton, menuButton, undoButton, strip;
  /// Rows of the main menu, and of its theme submenu.
  ui::Point computerKeyboard, theme, themeChoice;
  ui::Point middleC, attack;
  editor::PresetBrowserLayout browser{{}};
  std::string presetPath;
};

ui::Point MenuRow(const ui::Scene& scene, size_t level, std::string_view text) {
  auto* popup = dynamic_cast<ui::MenuPopup*>(scene.TopPopup());
  if (!popup || level >= popup->Panels().size()) return {};
  ui::MenuPanel& panel = popup->Panels()[level];
  const auto& items = panel.GetMenu().items;
  const auto item = std::ranges::find_if(items, [&](const ui::MenuItem& entry) { return entry.text == text; });
  return item == items.end() ? ui::Point{} : panel.RowRect(static_cast<int>(item - items.begin())).Centre();
}

/// Reads the places from a twin of the synthesizer, which is gone, with the preferences it wrote, when this returns.
Places ReadPlaces(const test::TempFolder& library) {
  Places places;
  {
    test::TestHost host{MakePlug};
    Ostralune& synth = host.Instance<Ostralune>();
    Editor editor(synth);
    test::UiDriver user(editor.GetScene());
    const ShellControls& controls = editor.Controls();
    places.menuButton = controls.header.menu->Bounds().Centre();
    places.undoButton = controls.header.undo->Bounds().Centre();
    user.Click(places.menuButton);
    places.computerKeyboard = MenuRow(editor.GetScene(), 0, "Computer Keyboard");
    places.theme = MenuRow(editor.GetScene(), 0, "Theme");
    user.Click(places.theme);
    places.themeChoice = MenuRow(editor.GetScene(), 1, editor::ThemeName(kThemeChoice));
    user.PressKey(ui::Key::Escape);
    user.PressKey(ui::Key::Escape);

    auto* simple = editor.GetScene().Find<editor::KVModeBtn>(editor::KVModeBtn::kSimpleTag);
    places.simpleButton = simple->Bounds().Centre();
    user.Click(places.simpleButton);
    const editor::KVSimpleOverlay& overlay = *editor.SimpleView().Overlay();
    places.strip = overlay.Strip().Bounds().Centre();
    for (const editor::Knob* knob : overlay.Knobs())
      if (knob->IsVisible() && knob->Param() == kAttack) places.attack = knob->Bounds().Centre();
    const MiniKeys& keys = *controls.keyboard.keys;
    for (const PianoKey& key : LayOutKeys(keys.Bounds(), keys.Range().first, keys.Range().end))
      if (key.note == 60) places.middleC = {key.rect.CentreX(), key.rect.bottom - 8};
    places.browser = controls.overlays.browser->Layout();
    places.presetPath = synth.Presets().Index().PathFor("User", kPresetName);
  }
  std::filesystem::remove(platform::ToPath(library / "preferences.cfg"));
  return places;
}

/// A musician at the host's window: the real pointer and keyboard, while the host runs its loop and its audio.
class Musician {
 public:
  explicit Musician(ViewFrame& frame) : frame_(frame) {}

  void Act(const std::function<void()>& steps) {
    auto acting = std::async(std::launch::async, steps);
    while (acting.wait_for(0s) != std::future_status::ready) frame_.Frames(1);
    acting.get();
    frame_.Frames(4);
  }
  void MoveTo(ui::Point pos) {
    Act([=] { test::MovePointer(static_cast<int>(pos.x), static_cast<int>(pos.y)); });
  }
  /// Down and up at once, as a short click.
  void Click(ui::Point pos) {
    MoveTo(pos);
    Act([] {
      test::SetLeftButton(true);
      test::SetLeftButton(false);
    });
  }
  void Press(ui::Point pos) {
    MoveTo(pos);
    Act([] { test::SetLeftButton(true); });
  }
  void Release() {
    Act([] { test::SetLeftButton(false); });
  }
  void Drag(ui::Point from, int dy) {
    Press(from);
    for (int step = 0; step < 5; ++step) Act([=] { test::MovePointerBy(0, dy / 5); });
    Release();
  }
  void Tap(char key, bool ctrl = false) {
    Act([=] { test::TapKey(key, ctrl); });
  }
  void Type(std::string_view text) {
    for (const char c : text) Tap(c);
  }
  /// Runs the loop until the state holds, for at most ten seconds. Each look may take what it saw.
  bool Eventually(const std::function<bool()>& holds) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    for (;;) {
      if (holds()) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      frame_.Frames(1);
    }
  }

 private:
  ViewFrame& frame_;
};

/// What the screen shows of the editor's left half, where no menu of the header opens, on a coarse grid.
std::vector<uint32_t> Pixels(const test::HostWindow& window) {
  std::vector<uint32_t> pixels;
  for (int y = 40; y < 900; y += 60)
    for (int x = 20; x < 900; x += 60) pixels.push_back(window.ColorAt(x, y));
  return pixels;
}

/// The files below a folder, a line each, to tell what a failed save left behind.
std::string FilesBelow(const std::string& folder) {
  std::string listing;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(platform::ToPath(folder), error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    if (it->is_regular_file(error)) listing += platform::FromPath(it->path()) + "\n";
  return listing;
}

int Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  int count = 0;
  for (size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
  return count;
}

class FirstSession : public test::LibraryFixture {
 protected:
  void SetUp() override { test::HoldDisplay(); }
};

// A new user plays, shapes a sound, undoes, picks a theme, saves a preset, and finds it again after a restart, with
// the real pointer and keyboard on the plug-in's own window.
TEST_F(FirstSession, PlaysShapesSavesAndFindsASound) {
  const Places places = ReadPlaces(library);
  ASSERT_NE(places.attack, ui::Point{}) << "the simple view shows no attack";
  ASSERT_NE(places.themeChoice, ui::Point{});
  double attack = 0;
  {
    test::TestHost host;
    ViewFrame frame(host, 1600, 920);
    RunningAudio audio(host);
    Musician user(frame);
    const auto sounds = [&] {
      audio.TakeLoudest();
      return user.Eventually([&] { return audio.TakeLoudest() > 1e-3f; });
    };
    const auto fallsQuiet = [&] {
      return user.Eventually([&] {
        audio.TakeLoudest();
        frame.Frames(10);
        return audio.TakeLoudest() < 1e-5f;
      });
    };
    ASSERT_EQ(frame.Attach(), kOk);
    ASSERT_TRUE(frame.Reaches({1590, 906}));

    user.Click(places.simpleButton);
    user.Press(places.middleC);
    EXPECT_TRUE(sounds()) << "the simple view's key does not sound";
    user.Release();
    EXPECT_TRUE(fallsQuiet()) << "the key hangs";

    user.Click(places.menuButton);
    user.Click(places.computerKeyboard);
    user.Act([] { test::SetKey('z', true); });
    EXPECT_TRUE(sounds()) << "the computer keyboard does not sound";
    user.Act([] { test::SetKey('z', false); });
    EXPECT_TRUE(fallsQuiet());

    // A drag up opens the attack; the header's undo and the keys take it back and forth.
    const double initial = host.Get(kAttack);
    host.Context().edits.clear();
    user.Drag(places.attack, -100);
    ASSERT_TRUE(user.Eventually([&] { return host.Get(kAttack) > initial; })) << "the knob does not turn";
    attack = host.Get(kAttack);
    EXPECT_TRUE(std::ranges::any_of(host.Context().edits, [](const test::HostEdit& edit) {
      return edit.kind == test::HostEdit::kPerform && edit.id == kAttack;
    })) << "the host is not told";
    user.Click(places.undoButton);
    EXPECT_TRUE(user.Eventually([&] { return host.Get(kAttack) == initial; })) << "undo";
    user.Tap('y', true);
    EXPECT_TRUE(user.Eventually([&] { return host.Get(kAttack) == attack; })) << "Ctrl+Y";
    user.Tap('z', true);
    EXPECT_TRUE(user.Eventually([&] { return host.Get(kAttack) == initial; })) << "Ctrl+Z";
    user.Tap('y', true);
    EXPECT_TRUE(user.Eventually([&] { return host.Get(kAttack) == attack; }));

    const std::vector<uint32_t> before = Pixels(frame.window);
    user.Click(places.menuButton);
    user.Click(places.theme);
    user.Click(places.themeChoice);
    EXPECT_TRUE(user.Eventually([&] {
      return ("\n" + Contents("preferences.cfg")).find("\ntheme=" + std::to_string(kThemeChoice) + "\n") !=
             std::string::npos;
    })) << Contents("preferences.cfg");
    // Wine on a virtual screen shows nothing of what OpenGL draws in a child window.
    if (test::ScreenShowsEmbeddedWindows()) {
      // The editor takes up the new look at its next look at the preferences, some thirty ticks on; reading the
      // screen is slow, so it is read every tenth frame.
      EXPECT_TRUE(user.Eventually([&] {
        frame.Frames(9);
        return Differences(before, Pixels(frame.window)) > 20;
      })) << "the theme does not show";
    }

    // The strip's name opens the browser, whose form saves the sound under the name typed.
    user.Click(places.strip);
    user.Click(places.browser.saveButton.Centre());
    user.Type(kPresetName);  // the form opens on the name
    user.Tap('\r');
    user.Click(places.browser.saveConfirm.Centre());
    EXPECT_TRUE(user.Eventually([&] { return !platform::IsMissing(places.presetPath); }))
        << "not saved as " << places.presetPath << "; the library holds:\n"
        << FilesBelow(library.Path());
    EXPECT_EQ(Call(frame.view, &v3_plugin_view::removed), kOk);
  }

  // A new instance over the same folder finds the preset by a part of its name.
  test::TestHost host;
  ViewFrame frame(host, 1600, 920);
  RunningAudio audio(host);
  Musician user(frame);
  ASSERT_EQ(frame.Attach(), kOk);
  ASSERT_TRUE(frame.Reaches({1590, 906}));
  ASSERT_NE(host.Get(kAttack), attack);
  user.Click(places.strip);
  user.Click(places.browser.search.Centre());
  user.Type("even");
  user.Tap('\r');
  EXPECT_TRUE(user.Eventually([&] {
    user.Click(places.browser.Row(0).Centre());
    return host.Get(kAttack) == attack;
  })) << "the preset is not found or not loaded";
}

}  // namespace
}  // namespace vst3
