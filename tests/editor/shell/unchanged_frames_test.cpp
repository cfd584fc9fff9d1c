#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/browser/preset_browser.h"
#include "editor/fxdisplays/editor_rig.h"
#include "editor/header/preset_selector.h"
#include "editor/oscillator/osc_wave_display.h"
#include "editor/pages/page_kind.h"
#include "editor/shell/preferences_overlay.h"
#include "editor/wavetable/wt_editor.h"
#include "editor/widgets/tab_strip.h"

namespace {

/// The editor in a real window, pumped as the program pumps it: each picture that the window puts on the screen is
/// read back and compared with the one it put there before. A frame that shows nothing new is a control that marked
/// itself though what it draws did not change, or a picture put out with nothing drawn into it.
class UnchangedFrames : public test::EditorRig {
 protected:
  struct Shown {
    int pictures = 0, unchanged = 0;
  };

  void SetUp() override {
    window_ = ui::Window::Open(editor->GetScene(), {.title = "Test", .screenScale = 1});
    ASSERT_TRUE(window_) << "needs a display with OpenGL 3.3: run the test under scripts/with-display";
    (void)Over(40);  // the window's first pictures, as the system asks for them
  }

  /// The pictures put on the screen over that many frames of 16 ms, the host playing on between them.
  Shown Over(int frames) {
    Shown shown;
    for (int i = 0; i < frames; ++i) {
      host.Render(768);
      user.MoveClock(test::UiDriver::kFrameMs);
      window_->Pump();
      if (window_->PicturesShown() == picturesSeen_) continue;
      picturesSeen_ = window_->PicturesShown();
      ui::Image picture = window_->Screenshot();
      ++shown.pictures;
      shown.unchanged += picture.pixels == last_.pixels;
      last_ = std::move(picture);
    }
    return shown;
  }

  /// Does what a user does, then watches the window long enough for what it starts to end and the window to rest.
  void ExpectNoUnchangedFrame(const std::string& step, const std::function<void()>& action) {
    action();
    const Shown shown = Over(90);
    EXPECT_EQ(shown.unchanged, 0) << step << ": " << shown.unchanged << " of " << shown.pictures
                                  << " pictures showed what the one before showed";
  }

  /// The tab strips in sight but the pages' own.
  std::vector<ui::ControlRef> StripsShown() {
    std::vector<ui::ControlRef> strips;
    const editor::TabStrip* pageTabs = &editor->Controls().pages.Tabs();
    const std::function<void(ui::Control&)> visit = [&](ui::Control& control) {
      if (!control.IsVisible() || control.Bounds().IsEmpty()) return;
      if (auto* strip = dynamic_cast<editor::TabStrip*>(&control); strip && strip != pageTabs) strips.push_back(strip);
      for (const auto& child : control.Children()) visit(*child);
    };
    visit(editor->GetScene().Root());
    return strips;
  }

  std::unique_ptr<ui::Window> window_;
  int64_t picturesSeen_ = 0;
  ui::Image last_;
};

// Each page by its tab, the underline gliding there, at the smallest scale, at 1 and at a large one (the largest does
// not fit the tests' screen); and at 1 every tab of the strips on each page. The window at rest after each.
TEST_F(UnchangedFrames, NoPageOrTabPutsAPictureOnTheScreenThatShowsNothingNew) {
  const editor::TabStrip& pages = editor->Controls().pages.Tabs();
  for (const float scale : {0.7f, 1.5f, 1.0f}) {
    editor->GetScene().SetDrawScale(scale);
    (void)Over(40);
    for (const int page : {3, 2, 1, 0, 3, 0}) {
      const std::string where = "page " + std::to_string(page) + " at " + std::to_string(scale);
      ExpectNoUnchangedFrame(where, [&] { user.Click(pages.TabCell(page).Centre()); });
      if (scale != 1.0f) continue;
      for (const ui::ControlRef& ref : StripsShown())
        for (int tab = static_cast<editor::TabStrip*>(ref.Get())->TabCount() - 1; tab >= 0; --tab) {
          // A tab may change what the page shows, its other strips with it.
          const auto* strip = static_cast<editor::TabStrip*>(ref.Get());
          if (!strip || !strip->IsVisible() || strip->Bounds().IsEmpty()) break;
          ExpectNoUnchangedFrame(where + ", tab " + std::to_string(tab) + " of " + std::to_string(strip->TabCount()),
                                 [&] { user.Click(strip->TabCell(tab).Centre()); });
        }
    }
  }
}

// The overlays, opened and closed as a user does, with a search typed and ended in the preset browser's.
TEST_F(UnchangedFrames, NoOverlayPutsAPictureOnTheScreenThatShowsNothingNew) {
  auto& browser = *editor->Controls().overlays.browser;
  const auto presets = [&] { user.Click(editor->Controls().header.presets->IconRect().Centre()); };
  ExpectNoUnchangedFrame("the preset browser opened", presets);
  ASSERT_TRUE(browser.IsOpen());
  ExpectNoUnchangedFrame("its search clicked", [&] { user.Click(browser.Layout().search.Centre()); });
  ExpectNoUnchangedFrame("a letter typed", [&] { user.Type("P"); });
  ExpectNoUnchangedFrame("the search ended", [&] { user.PressKey(ui::Key::Enter); });
  ExpectNoUnchangedFrame("the preset browser closed", presets);
  ASSERT_FALSE(browser.IsOpen());

  auto* wave = editor->GetScene().Root().All<editor::OscWaveDisplay>().front();
  ExpectNoUnchangedFrame("the wave browser opened", [&] { user.Click(wave->TitleBox().Centre()); });
  ASSERT_TRUE(editor->Overlays().IsOpen());
  ExpectNoUnchangedFrame("the wave browser closed", [&] { user.PressKey(ui::Key::Escape); });

  ExpectNoUnchangedFrame("the wavetable editor opened", [&] { editor->Controls().overlays.wavetables->Open(0); });
  ExpectNoUnchangedFrame("the wavetable editor closed", [&] { editor->Controls().overlays.wavetables->Close(); });
  ExpectNoUnchangedFrame("the preferences opened", [&] { editor->Controls().overlays.preferences->Show(); });
  ExpectNoUnchangedFrame("the preferences closed", [&] { editor->Controls().overlays.preferences->Close(); });
  ExpectNoUnchangedFrame("the about view opened", [&] { editor->OnHostRequestingAboutBox(); });
  ExpectNoUnchangedFrame("the about view closed", [&] { editor->OnHostRequestingAboutBox(); });
}

}  // namespace
