#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "editor/browser/preset_browser.h"
#include "editor/editor_size.h"
#include "editor/fxdisplays/editor_rig.h"
#include "editor/oscillator/osc_wave_display.h"
#include "editor/pages/page_kind.h"
#include "editor/theme/palette.h"
#include "files/library/preference_keys.h"
#include "ui/gl/vector_backend.h"

namespace {

// A paint's own program rounds as the one program does but for a level in a pixel here and there.
constexpr int kMostLevels = 1, kMostPixelsOff = 8;

/// The window drawn whole with each paint's own program and with the back end's one program, in every theme and at the
/// smallest scale, at 1 and at the largest: the same picture.
class PaintPrograms : public test::EditorRig {
 protected:
  ~PaintPrograms() override { ui::gl::UseOnePaintProgram(false); }

  ui::Image Drawn(bool onePaintProgram) {
    ui::gl::UseOnePaintProgram(onePaintProgram);
    editor->GetScene().InvalidateAll();
    ui::Image image = user.Screenshot();
    ui::gl::UseOnePaintProgram(false);
    return image;
  }

  void ExpectAsWithOneProgram(const std::string& state) {
    (void)Drawn(true);  // what a browser draws over its first frames settles
    const ui::Image own = Drawn(false), one = Drawn(true);
    ASSERT_EQ(own.pixels.size(), one.pixels.size()) << state;
    int off = 0, most = 0;
    for (std::size_t i = 0; i < own.pixels.size(); ++i) {
      const ui::Color a = own.pixels[i], b = one.pixels[i];
      const int apart = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
      off += apart > 0;
      most = std::max(most, apart);
    }
    EXPECT_LE(most, kMostLevels) << state;
    EXPECT_LE(off, kMostPixelsOff) << state << ": " << off << " pixels off by up to " << most;
    if (std::getenv("OSTRALUNE_SCREENSHOTS")) std::printf("%s: %d pixels off by up to %d\n", state.c_str(), off, most);
  }
};

TEST_F(PaintPrograms, TheWindowLooksAsWithTheBackEndsOneProgram) {
  for (int theme = 0; theme < editor::kThemeCount; ++theme) {
    ASSERT_TRUE(Synth().UserPreferences().Stored().Set(preference::kTheme, theme));
    user.Wait(1300);  // a new theme builds the layout again
    for (const float scale : {kMinEditorScale, 1.0f, kMaxEditorScale}) {
      editor->GetScene().SetDrawScale(scale);
      user.Frame();
      const std::string where = std::string(editor::ThemeName(theme)) + " at " + std::to_string(scale) + ", ";
      for (int page = 0; page < editor::kPageCount; ++page) {
        editor->Controls().pages.Show(page);
        user.Frame();
        ExpectAsWithOneProgram(where + "page " + std::to_string(page));
      }
      editor->Controls().pages.Show(0);
      editor->Controls().overlays.browser->Open();
      user.Wait(300);
      ExpectAsWithOneProgram(where + "the preset browser");
      editor->Controls().overlays.browser->Close();
      user.Frame();

      auto* wave = editor->GetScene().Root().All<editor::OscWaveDisplay>().front();
      user.Click(wave->TitleBox().Centre());
      user.Wait(300);
      ASSERT_TRUE(editor->Overlays().IsOpen());
      ExpectAsWithOneProgram(where + "the wave browser");
      user.PressKey(ui::Key::Escape);
      user.Frame();
    }
  }
  // Solid fills, gradients, images and text, each with a clip on whole pixels and between them, and the stencil.
  EXPECT_GE(ui::gl::PaintProgramsBuilt(), 8);
}

}  // namespace
