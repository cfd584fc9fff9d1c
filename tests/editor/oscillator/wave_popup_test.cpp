/*
 * Checks a drawn cycle at two levels: first the functions that shape, save and load a DrawnWave,
 * called on plain arrays, then the pop-up inside a running editor. The pop-up's tests share one
 * path: a change of oscillator 1's wave parameter is taken up at the next frame, so a Frame call
 * stands between a Set and the look at the pop-up. Pointer input then changes the cycle, which is
 * read back as samples, as rendered sound or as pixels. State lives in the rig's editor and host,
 * so the order of steps within a test matters.
 */
#include "editor/oscillator/wave_popup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "editor/browser/preset_browser.h"
#include "editor/fxdisplays/editor_rig.h"
#include "editor/oscillator/osc_wave_display.h"
#include "editor/pages/control_tags.h"
#include "editor/shell/about_overlay.h"
#include "editor/theme/palette.h"
#include "files/library/preference_keys.h"
#include "files/library/preferences.h"
#include "model/params/param_families.h"
#include "model/wavetable/builtin_waves.h"
#include "platform/files.h"
#include "support/measure.h"
#include "ui/viewport.h"

namespace {

using editor::DrawnWave;
using editor::WavePopup;

TEST(DrawnWave, TheToolsShapeTheCycle) {
  // The braces set all samples to zero, which the count of non-zero samples below relies on.
  DrawnWave wave{};
  editor::DrawWaveLine(wave, 10, 0.3f, 10, 0.7f);
  EXPECT_FLOAT_EQ(wave[10], 0.7f) << "a line on one sample sets that sample";
  EXPECT_EQ(std::count_if(wave.begin(), wave.end(), [](float v) { return v != 0; }), 1);
  // The line is drawn from right to left, and its samples must still fall between the ends: 20
  // steps from -1 to 1 rise by 0.1 each, so sample 30 holds -1 + 10 * 0.1 = 0.
  editor::DrawWaveLine(wave, 40, 1, 20, -1);
  EXPECT_FLOAT_EQ(wave[20], -1);
  EXPECT_FLOAT_EQ(wave[30], 0);
  EXPECT_FLOAT_EQ(wave[40], 1);

  editor::FillDrawnShape(wave, editor::DrawnShape::Triangle);
  // A cycle has 512 samples, so the triangle's peaks lie at a quarter (128) and at three quarters
  // (384).
  EXPECT_FLOAT_EQ(wave[128], 1);
  EXPECT_FLOAT_EQ(wave[384], -1);
  const DrawnWave before = wave;
  editor::MirrorDrawnWave(wave);
  EXPECT_TRUE(std::equal(wave.begin(), wave.begin() + 256, before.begin())) << "the first half stays";
  EXPECT_FLOAT_EQ(wave[511], -wave[0]);

  editor::FillDrawnShape(wave, editor::DrawnShape::Square);
  editor::AddDrawnHarmonics(wave);
  // The peak is taken over absolute values, so that an overshoot below the middle line counts as
  // much as one above it.
  float peak = 0;
  for (const float v : wave) peak = std::max(peak, std::abs(v));
  EXPECT_FLOAT_EQ(peak, 1) << "a full-scale wave with harmonics comes back to full scale";

  // Filling afresh drops the harmonics, so smoothing starts from flat halves. The cycle repeats,
  // which puts an edge between samples 511 and 0; sample 128 is in the middle of its half, too far
  // from an edge to change.
  editor::FillDrawnShape(wave, editor::DrawnShape::Square);
  editor::SmoothDrawnWave(wave);
  EXPECT_LT(wave[0], 1) << "the edge is rounded";
  EXPECT_FLOAT_EQ(wave[128], 1);
}

TEST(DrawnWave, FilesKeepTheSamplesAndRefuseWhatIsNoWave) {
  const test::TempFolder folder;
  EXPECT_EQ(editor::WithWaveExtension("a"), "a.kvx");
  // An extension already there is recognised whatever its case, and the name is then left as it
  // is.
  EXPECT_EQ(editor::WithWaveExtension("Lead.KVX"), "Lead.KVX");
  DrawnWave wave{};
  editor::FillDrawnShape(wave, editor::DrawnShape::Saw);
  ASSERT_TRUE(editor::SaveDrawnWave(wave, folder / "saw"));
  // The name was given without an extension, and the file holds bare samples with no header: 512
  // floats of 4 bytes are 2048 bytes.
  EXPECT_EQ(std::filesystem::file_size(platform::ToPath(folder / "saw.kvx")), 2048u);
  DrawnWave loaded{};
  ASSERT_TRUE(editor::LoadDrawnWave(loaded, folder / "saw.kvx"));
  EXPECT_EQ(loaded, wave);

  // 400 bytes replace the first hundred samples only.
  std::vector<float> hundred(100, 0.25f);
  // The stream is a temporary, closed at the end of the statement, so the bytes are on file before
  // the load below reads them.
  std::ofstream(platform::ToPath(folder / "short.kvx"), std::ios::binary)
      .write(reinterpret_cast<const char*>(hundred.data()), 400);
  ASSERT_TRUE(editor::LoadDrawnWave(loaded, folder / "short.kvx"));
  EXPECT_FLOAT_EQ(loaded[99], 0.25f);
  EXPECT_FLOAT_EQ(loaded[100], wave[100]);

  // A sample of 2 lies beyond the full scale of 1, and one such sample is enough for the file to
  // be refused.
  const float loud = 2;
  std::ofstream(platform::ToPath(folder / "loud.kvx"), std::ios::binary).write(reinterpret_cast<const char*>(&loud), 4);
  std::ofstream(platform::ToPath(folder / "empty.kvx"), std::ios::binary);
  // A refused load must leave the wave it was given untouched, so a copy is held to compare with.
  const DrawnWave kept = loaded;
  EXPECT_FALSE(editor::LoadDrawnWave(loaded, folder / "loud.kvx"));
  EXPECT_FALSE(editor::LoadDrawnWave(loaded, folder / "empty.kvx"));
  EXPECT_EQ(loaded, kept);
  // A regular file stands where the path needs a folder, so the save cannot succeed.
  EXPECT_FALSE(editor::SaveDrawnWave(wave, folder / "saw.kvx/inside"));
}

class Popup : public test::EditorRig {
 protected:
  // Looks the pop-up up in the present scene by its tag. Call it again after anything that builds
  // the layout anew, rather than keep the reference.
  WavePopup& Find() {
    auto* popup = editor->GetScene().Find<WavePopup>(editor::TagOf(editor::ControlTag::WavePopup));
    EXPECT_NE(popup, nullptr);
    return *popup;
  }
};

// Closed, it stays in the tree and draws nothing; so nothing that changes beneath the preset browser's card, as a new
// sound does, is drawn again there for its sake. Shown over the card, it is drawn over it.
TEST_F(Popup, ClosedItAsksForNothingBeneathItsPlaceToBeDrawnAgain) {
  WavePopup& popup = Find();
  editor::KVPresetBrowser& browser = *editor->Controls().overlays.browser;
  browser.Open();
  user.Frame(33);
  // Asks the scene afresh at each call, since the answer depends on whether the pop-up is shown at
  // that moment.
  const auto reachesThePopup = [&] {
    const ui::DirtyRegion after = editor->GetScene().DrawnAfter(&browser);
    return std::ranges::any_of(after.Rects(), [](const ui::Rect& r) { return r.Intersects(WavePopup::kBounds); });
  };
  ASSERT_FALSE(popup.IsShown());
  EXPECT_FALSE(reachesThePopup());
  Set(kOscIds.wave[0], WavePopup::kDrawWave);
  user.Frame(33);
  ASSERT_TRUE(popup.IsShown());
  EXPECT_TRUE(reachesThePopup());
}

TEST_F(Popup, OpensWhenTheWaveAsksForADrawnCycleAndFromItsButton) {
  WavePopup& popup = Find();
  user.Frame(33);
  EXPECT_FALSE(popup.IsShown());
  Set(kOscIds.wave[0], WavePopup::kDrawWave);
  user.Frame(33);
  EXPECT_TRUE(popup.IsShown());
  // Closed by a double click, whose second press works nothing of the page below the X.
  const ui::Point close = popup.CloseBox().Centre();
  user.Click(close);
  EXPECT_FALSE(popup.IsShown());
  // The press is sent without its release, so that Pressed can be read while the button is down;
  // null means that no control took it.
  editor->GetScene().Input().MouseDown(close, ui::Button::Left, {});
  EXPECT_EQ(editor->GetScene().Input().Pressed(), nullptr);
  user.Release();
  // Closing the pop-up leaves the parameter on the drawn entry. Another wave has to be set, with a
  // frame to notice it, before the same entry counts as a change again.
  Set(kOscIds.wave[0], kSawWave);
  user.Frame(33);
  Set(kOscIds.wave[0], WavePopup::kDrawWave);
  user.Frame(33);
  EXPECT_TRUE(popup.IsShown()) << "again, whenever the wave becomes the drawn entry";
  Set(kOscIds.wave[0], kSawWave);
  user.Frame(33);
  EXPECT_FALSE(popup.IsShown());

  // The parameter still holds the saw here, so what opens the pop-up below is the button and not
  // the wave.
  ui::Control* control = Display(editor::DisplayKind::OscWave, 0, {20, 120, 320, 230});
  user.Frame(33);
  auto& wave = dynamic_cast<editor::OscWaveDisplay&>(*control);
  ASSERT_FALSE(wave.DrawButton().IsEmpty());
  EXPECT_FALSE(wave.DrawButton().Intersects(wave.TitleBox()));
  EXPECT_FALSE(wave.DrawButton().Intersects(wave.NextArrow()));
  user.Click(wave.DrawButton().Centre());
  EXPECT_TRUE(popup.IsShown());
  user.MoveTo(popup.DrawingArea().Centre());
  EXPECT_TRUE(user.PressKey(ui::Key::Escape));
  EXPECT_FALSE(popup.IsShown());

  // The about panel opened over it takes its clicks.
  user.Click(wave.DrawButton().Centre());
  ASSERT_TRUE(editor->OnHostRequestingAboutBox());
  user.Frame(33);
  // The topmost control may be a part inside the about panel, so the loop climbs through the
  // parents. It ends at null, failing the check, when the panel is not among them.
  const ui::Control* hit = editor->GetScene().ControlAt(popup.DrawingArea().Centre());
  while (hit && hit != editor->Controls().overlays.about) hit = hit->Parent();
  EXPECT_EQ(hit, editor->Controls().overlays.about);
}

TEST_F(Popup, AStrokeBecomesWhatOscillatorOnePlaysAndThePenIsHeardAsItDraws) {
  WavePopup& popup = Find();
  // Oscillators 2 and 3 are switched off so that the levels measured below come from the drawn
  // cycle alone.
  Set(kOscIds.on[1], 0);
  Set(kOscIds.on[2], 0);
  Set(kOscIds.wave[0], WavePopup::kDrawWave);
  user.Frame(33);
  ASSERT_TRUE(popup.IsShown());
  user.Click(popup.ActionButton(1).Centre());  // SINE
  user.Frame(33);
  // The first edit moves the parameter from the drawn entry to the live wave. That change must not
  // close the pop-up, as a change to the saw does.
  EXPECT_EQ(Synth().Params().GetInt(kOscIds.wave[0]), kEditorLiveWave);
  EXPECT_TRUE(popup.IsShown()) << "it stays open while its cycle plays";
  // Note 57 is the A at 220 Hz, so 440 Hz is its second harmonic, which a pure sine lacks. The
  // first 0.3 s are rendered and thrown away to keep the note's onset out of the measurement.
  host.NoteOn(57);
  (void)host.RenderSeconds(0.3);
  const auto sine = host.RenderSeconds(0.3);
  EXPECT_LT(test::Db(test::Amplitude(sine.left, 440)) - test::Db(test::Amplitude(sine.left, 220)), -30);

  // The pen is heard while it draws: the first half of the cycle flat at the top, the button still held, brings the
  // octave above in.
  const ui::Rect area = popup.DrawingArea();
  user.Press({area.left + 1, area.top + 20});
  user.Frame(60);
  user.MoveTo({area.CentreX(), area.top + 20});
  (void)host.RenderSeconds(0.2);
  const auto drawing = host.RenderSeconds(0.3);
  // Half a cycle flat at the top joined to the other half of a sine puts the second harmonic about
  // 15 dB below the fundamental, well clear of the sine's limit of -30.
  EXPECT_GT(test::Db(test::Amplitude(drawing.left, 440)) - test::Db(test::Amplitude(drawing.left, 220)), -20);
  user.Release();
  EXPECT_GT(popup.Wave()[200], 0.9f);

  // A line from the top left to the bottom right: a falling ramp, rich in harmonics.
  user.Click(popup.ToolButton(WavePopup::kLine).Centre());
  ASSERT_EQ(popup.CurrentTool(), WavePopup::kLine);
  user.Drag({area.left + 1, area.top + 20}, {area.right - 1, area.bottom - 20});
  user.Frame(33);
  // The drag starts and ends one unit inside the area, so samples slightly in from both ends are
  // read instead of 0 and 511.
  EXPECT_GT(popup.Wave()[2], 0.9f);
  EXPECT_LT(popup.Wave()[509], -0.9f);
  (void)host.RenderSeconds(0.2);
  const auto ramp = host.RenderSeconds(0.3);
  // The harmonics of a ramp fall as 1/n, so the second has half the fundamental's amplitude, about
  // -6 dB.
  EXPECT_GT(test::Db(test::Amplitude(ramp.left, 440)) - test::Db(test::Amplitude(ramp.left, 220)), -12);
}

TEST_F(Popup, ASaveThatWorksSaysNothingAndOneThatFailsSaysSo) {
  WavePopup& popup = Find();
  Set(kOscIds.wave[0], WavePopup::kDrawWave);
  user.Frame(33);
  user.Click(popup.ActionButton(5).Centre());  // SAVE
  ASSERT_TRUE(user.OpenChooser().has_value());
  user.ChoosePath(library / "wave.kvx");
  user.Frame(33);
  EXPECT_TRUE(std::filesystem::exists(platform::ToPath(library / "wave.kvx")));
  EXPECT_EQ(popup.Notice(), "");

  user.Click(popup.ActionButton(5).Centre());
  ASSERT_TRUE(user.OpenChooser().has_value());
  // A plain file takes the place of the folder in the chosen path, which makes the write fail on
  // any platform.
  const std::string blocker = library.Write("blocker", "a file, not a folder");
  user.ChoosePath(blocker + "/wave.kvx");
  user.Frame(33);
  EXPECT_NE(popup.Notice().find("could not be saved"), std::string::npos);
  // At 33 ms a frame this is about ten seconds, long enough to show up a notice that goes away by
  // itself.
  for (int i = 0; i < 300; ++i) user.Frame(33);
  EXPECT_FALSE(popup.Notice().empty()) << "the reason stays until the next press on the pop-up";
  user.Click(popup.ToolButton(WavePopup::kPen).Centre());
  EXPECT_TRUE(popup.Notice().empty());
}

// The basic shapes' parts above and below the middle line weigh the same. Each is filled alike wherever the pop-up is
// moved, a whole pixel at a time: as one shape of almost no area, the rounding at its place turned the fill's edges
// one way or the other along the middle.
TEST_F(Popup, TheBasicShapesAreFilledAlikeWhereverThePopupIsMoved) {
  // With a scale that is no whole number, the drawing's edges fall at varying fractions of a
  // pixel.
  constexpr float kScale = 1.56f;
  ui::Scene& scene = editor->GetScene();
  scene.SetDrawScale(kScale);
  for (int i = 0; i < 40; ++i) user.Frame(33);
  WavePopup& popup = Find();
  Set(kOscIds.wave[0], WavePopup::kDrawWave);
  user.Frame(33);
  ASSERT_TRUE(popup.IsShown());
  const ui::Image whole = user.Screenshot();
  // The scale is worked out from the screenshot's real size, as the moves below must be whole
  // pixels of that picture. One pixel is 1 / scale units: at 1.56, about 0.64.
  user.desktop.pixelScale = ui::Viewport::Fit(scene.Bounds(), whole.width, whole.height).scale;
  const float pixel = 1 / user.desktop.pixelScale;
  const ui::Rect first = popup.DrawingArea().Scaled(user.desktop.pixelScale).RoundedOut();
  // Cuts the drawing area out of a screenshot, shifted right and down by as many pixels as the
  // pop-up was moved, so that equal indices mean the same spot of the drawing.
  const auto drawing = [&](const ui::Image& image, int moved) {
    ui::Image part(static_cast<int>(first.Width()), static_cast<int>(first.Height()));
    for (int y = 0; y < part.height; ++y)
      for (int x = 0; x < part.width; ++x)
        part.At(x, y) = image.At(x + static_cast<int>(first.left) + moved, y + static_cast<int>(first.top) + moved);
    return part;
  };
  for (const int shape : {1, 3, 4}) {  // SINE, SQ, TRI
    const ui::Point title{popup.Bounds().left + 60, popup.Bounds().top + 8};
    // Drags the pop-up back to its home place, since the shape before left it 24 pixels away and
    // `first` was measured at home.
    user.Drag(title, {title.x - popup.Bounds().left + WavePopup::kBounds.left,
                      title.y - popup.Bounds().top + WavePopup::kBounds.top});
    user.Click(popup.ActionButton(shape).Centre());
    // The pointer is parked away from the pop-up, so that no picture differs by what lies under
    // it.
    user.MoveTo({10, 10});
    const ui::Image start = drawing(user.Screenshot(), 0);
    for (int moved = 1; moved <= 24; ++moved) {
      const ui::Point from{popup.Bounds().left + 60, popup.Bounds().top + 8};
      // The target is counted from the home place and not from the last position, so rounding does
      // not add up over the 24 moves.
      const ui::Point to{WavePopup::kBounds.left + 60 + static_cast<float>(moved) * pixel,
                         WavePopup::kBounds.top + 8 + static_cast<float>(moved) * pixel};
      user.Drag(from, to);
      user.MoveTo({10, 10});
      const ui::Image image = user.Screenshot();
      int apart = 0;
      const ui::Image part = drawing(image, moved);
      for (std::size_t i = 0; i < part.pixels.size(); ++i) {
        const ui::Color a = part.pixels[i], b = start.pixels[i];
        // A pixel counts as different when its furthest channel is off by more than 4; up to 16
        // such pixels are allowed for the whole area.
        apart += std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 4;
      }
      EXPECT_LE(apart, 16) << "shape " << shape << ", moved by " << moved << " px";
    }
  }
}

}  // namespace

// A change of theme builds the layout anew. Oscillator 1 plays on what was drawn, and the pop-up, opened again, shows
// it with the tool in hand: the next stroke adds to the drawing rather than to a flat line that would replace it.
TEST_F(Popup, WhatWasDrawnComesThroughARebuild) {
  Set(kOscIds.wave[0], WavePopup::kDrawWave);
  user.Frame(33);
  ASSERT_TRUE(Find().IsShown());
  user.Click(Find().ActionButton(2).Centre());  // SAW
  user.Click(Find().ToolButton(WavePopup::kLine).Centre());
  // A copy, because the pop-up it comes from does not outlast the rebuild. The saw starts near the
  // top, so the check on sample 10 proves that this is no flat line.
  const DrawnWave drawn = Find().Wave();
  ASSERT_GT(drawn[10], 0.9f);

  ASSERT_TRUE(Synth().UserPreferences().Stored().Set(preference::kTheme, 5));
  // Storing the preference does not change the theme at once; time has to pass first, and the
  // check on the palette makes sure that the rebuild took place.
  user.Wait(1300);
  ASSERT_EQ(editor->Context().GetPalette().GetTheme(), editor::Theme::Crimson);
  ui::Control* control = Display(editor::DisplayKind::OscWave, 0, {20, 120, 320, 230});
  user.Frame(33);
  user.Click(dynamic_cast<editor::OscWaveDisplay&>(*control).DrawButton().Centre());
  WavePopup& popup = Find();
  ASSERT_TRUE(popup.IsShown());
  EXPECT_EQ(popup.Wave(), drawn);
  EXPECT_EQ(popup.CurrentTool(), WavePopup::kLine);
}
