/*
 * Draws the gallery of passes in a scene and compares screenshots: a changed input has to show in
 * its pass's rectangle, and a restored or equivalent one has to give the same picture again.
 * PassTest supplies the scene and a Redraw that waits long enough for a change to be rendered, and
 * Difference reduces two pictures to one number. Further tests draw a shader or a clipped pass by
 * itself, ask the passes' static rules without drawing, and run two scenes side by side.
 */
#include <gtest/gtest.h>

#include "editor/passes/shader_prelude.h"
#include "pass_gallery.h"
#include "support/ui/fake_params.h"
#include "support/ui/ui_driver.h"
#include "ui/gl/gl_program.h"
#include "ui/scene.h"

namespace {

using test::PassGallery;

/// The largest difference of a channel within a rectangle of two pictures.
int Difference(const ui::Image& a, const ui::Image& b, const ui::Rect& area) {
  // Keeps the maximum and not a mean, so a single changed pixel is enough to count. Alpha is left
  // out, the right and bottom edges are excluded, and an empty area gives 0. Both pictures must
  // cover the area.
  int largest = 0;
  for (int y = static_cast<int>(area.top); y < static_cast<int>(area.bottom); ++y)
    for (int x = static_cast<int>(area.left); x < static_cast<int>(area.right); ++x) {
      const ui::Color p = a.At(x, y), q = b.At(x, y);
      largest = std::max({largest, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
    }
  return largest;
}

struct PassTest : testing::Test {
  test::FakeParams params;
  ui::Scene scene{590, 600, params};
  test::UiDriver user{scene};
  test::PassInputs inputs;
  // Declared after the scene and the inputs because it is made inside the one and refers to the
  // other.
  PassGallery& gallery = scene.Root().Add<PassGallery>(inputs);

  ui::Image Redraw() {
    gallery.SetDirty();
    // Longer than the 66 ms for which the spectrum holds back a change; after a shorter wait the
    // picture could still show the old one.
    user.Wait(100);
    return user.Screenshot();
  }
};

TEST_F(PassTest, TheGalleryShowsEveryPass) {
  const ui::Image image = user.Screenshot("passes");
  // The colour that the gallery fills its background with; finding it at a pass's centre would
  // mean that the pass drew nothing there.
  const ui::Color ground = ui::Rgb(18, 19, 24);
  for (const ui::Rect& area : {PassGallery::kBackdrop, PassGallery::kSpectrum, PassGallery::kWave, PassGallery::kBars,
                               PassGallery::kWaterfall}) {
    const ui::Point centre = area.Centre();
    EXPECT_NE(image.At(static_cast<int>(centre.x), static_cast<int>(centre.y)), ground) << centre.x << ", " << centre.y;
  }
}

TEST_F(PassTest, ThePassesTakeEachThemesColours) {
  std::vector<ui::Image> images;
  for (int theme = 0; theme < editor::kThemeCount; ++theme) {
    inputs.UsePalette(editor::Palette(editor::LookSettings{.theme = theme}));
    images.push_back(Redraw());
    user.Screenshot("passes_" + std::string(editor::ThemeName(theme)));
  }
  // Pictures are stored in theme order. The bars are compared because UsePalette gives them the
  // accent colour.
  EXPECT_GT(Difference(images[0], images[2], PassGallery::kBars), 20) << "Dark and Solar";
}

TEST_F(PassTest, EachPassRendersAgainWhenWhatItShowsChanges) {
  const ui::Image before = user.Screenshot();
  const struct {
    const char* what;
    ui::Rect area;
    std::function<void(test::PassInputs&)> change;
    // The channel difference a case has to exceed. Faint changes set a lower one: the zoom of the
    // grid needs more than 5.
    int least = 40;
  } cases[] = {
      {"grid", PassGallery::kBackdrop, [](auto& in) { in.grid = false; }, 15},
      {"zoom", PassGallery::kBackdrop, [](auto& in) { in.zoom = 4; }, 5},
      {"band", PassGallery::kSpectrum, [](auto& in) { in.bands[1].gainDb = 9; }},
      {"bar", PassGallery::kBars, [](auto& in) { in.bars.values[3] = -1; }},
      {"voices", PassGallery::kBars, [](auto& in) { in.bars.activeCount = 16; }},
      {"wave", PassGallery::kWave, [](auto& in) { in.wave[40] = -1; }},
      // Single values anywhere, not only where a key that samples its inputs would look.
      {"a bin", PassGallery::kSpectrum, [](auto& in) { in.spectrum[101] = 1; }},
      {"a peak", PassGallery::kSpectrum, [](auto& in) { in.peaks[102] = 1; }, 20},
      {"a sample", PassGallery::kWave, [](auto& in) { in.wave[41] = -1; }},
      {"focus", PassGallery::kWaterfall, [](auto& in) { in.view.focus = 0.8f; }},
      {"yaw", PassGallery::kWaterfall, [](auto& in) { in.view.yaw = -0.4f; }},
  };
  for (const auto& c : cases) {
    // The change is made in place, so the whole set is copied first. Putting it back must bring
    // the first picture back within 2 levels, which also gives each case the same start.
    const test::PassInputs saved = inputs;
    c.change(inputs);
    EXPECT_GT(Difference(Redraw(), before, c.area), c.least) << c.what;
    inputs = saved;
    EXPECT_LE(Difference(Redraw(), before, c.area), 2) << c.what;
  }
}

TEST_F(PassTest, TheSpectrumFollowsItsInputsAtMostEvery66Milliseconds) {
  const ui::Image before = user.Screenshot();
  inputs.bands[1].gainDb = 9;
  gallery.SetDirty();
  // Only 10 ms after the change: the draw happens, but the pass must still show its old picture.
  user.Wait(10);
  EXPECT_LE(Difference(user.Screenshot(), before, PassGallery::kSpectrum), 2) << "too soon";
  // Marked again so that there is a draw after the limit has passed: 10 + 60 = 70 ms, beyond the
  // 66.
  gallery.SetDirty();
  user.Wait(60);
  EXPECT_GT(Difference(user.Screenshot(), before, PassGallery::kSpectrum), 40);
}

TEST_F(PassTest, TheWaterfallKeepsItsFramesWhenNoneAreGiven) {
  const ui::Image before = user.Screenshot();
  inputs.sendFrames = false;
  const ui::Image same = Redraw();
  EXPECT_LE(Difference(same, before, PassGallery::kWaterfall), 2);
  // The frames are still held back, so the turned surface has to be rendered from those given
  // before.
  inputs.view.yaw += 0.3f;
  EXPECT_GT(Difference(Redraw(), before, PassGallery::kWaterfall), 40) << "turned, with the frames it had";
  const ui::Point centre = PassGallery::kWaterfall.Centre();
  EXPECT_NE(same.At(static_cast<int>(centre.x), static_cast<int>(centre.y)), ui::Rgb(10, 10, 19));
}

TEST_F(PassTest, InputsBeyondTheirRangesDrawAsTheirLimits) {
  const struct {
    const char* what;
    ui::Rect area;
    // Applied one after the other to the same inputs, and both pictures must match. For example 20
    // active voices draw as 16, kind 5 as 2, and absent peaks as peaks equal to the spectrum.
    std::function<void(test::PassInputs&)> at, beyond;
  } cases[] = {
      {"samples", PassGallery::kWave, [](auto& in) { in.wave.fill(1); }, [](auto& in) { in.wave.fill(1.5f); }},
      {"voices", PassGallery::kBars, [](auto& in) { in.bars.activeCount = 16; },
       [](auto& in) { in.bars.activeCount = 20; }},
      {"kind", PassGallery::kBars, [](auto& in) { in.bars.kind = 2; }, [](auto& in) { in.bars.kind = 5; }},
      {"slope", PassGallery::kSpectrum, [](auto& in) { in.bands[3].slope = 1; },
       [](auto& in) { in.bands[3].slope = 0; }},
      {"peaks", PassGallery::kSpectrum, [](auto& in) { in.peaks = in.spectrum; },
       [](auto& in) { in.showPeaks = false; }},
  };
  for (const auto& c : cases) {
    const test::PassInputs saved = inputs;
    c.at(inputs);
    const ui::Image at = Redraw();
    c.beyond(inputs);
    EXPECT_LE(Difference(Redraw(), at, c.area), 2) << c.what;
    inputs = saved;
  }
}

TEST_F(PassTest, ABarReachesItsValueInItsColour) {
  // Replaces the whole struct, including the bar values made by PassInputs, so the first value has
  // to be set after this line.
  inputs.bars = {.activeCount = 1, .kind = 2, .barColor = ui::Rgb(255, 40, 40), .dimColor = ui::Rgb(40, 40, 40)};
  inputs.bars.values[0] = 1;
  const ui::Image image = Redraw();
  const ui::Rect& bars = PassGallery::kBars;
  // The centre of the first of 16 bars: a margin of 0.018 on each side leaves 0.964 of the width,
  // and a 32nd of that is half a bar. With an area from 260 to 580 this is 260 + 5.76 + 9.64, so
  // column 275.
  const int barCentre = static_cast<int>(bars.left + bars.Width() * 0.018f + bars.Width() * 0.964f / 32);
  const ui::Color lit = image.At(barCentre, static_cast<int>(bars.top + bars.Height() * 0.7f));
  const ui::Color empty =
      image.At(static_cast<int>(bars.right - 12), static_cast<int>(bars.top + bars.Height() * 0.7f));
  // The margins leave room for shading: the bar's colour has 215 more red than green, and the test
  // asks for more than 80.
  EXPECT_GT(lit.r, lit.g + 80);
  EXPECT_LT(empty.r, 80);
}

TEST_F(PassTest, SmoothstepFallsWhenItsEdgesAreReversed) {
  struct Falling : ui::QuadProgram {
    // GLSL leaves its built-in smoothstep undefined when the first edge is not below the second,
    // so the shader calls the prelude's Smoothstep, with the edges 1 and 0.
    Falling()
        : QuadProgram(PassShader("in vec2 vUV; out vec4 color;\n"
                                 "void main() { color = vec4(vec3(Smoothstep(1.0, 0.0, vUV.x)), 1); }")
                          .c_str()) {}
  };
  ui::GlSurface surface;
  scene.Root().Add<ui::Control>(ui::Rect{});  // keeps the root's order stable
  // The gallery covers the whole scene and would otherwise be drawn along with the ramp.
  gallery.SetHidden(true);
  struct Ramp : ui::Control {
    explicit Ramp(ui::GlSurface& surface) : Control({0, 0, 100, 20}), surface(surface) {}
    void Draw(ui::Canvas& canvas) const override {
      surface.Draw(canvas, Bounds(), {.supersampling = 1}, [&](int, int) {
        const auto& program = ui::SharedGlObject<Falling>(canvas);
        // A fatal assertion leaves only this lambda: the ramp is not drawn, and the test goes on
        // to the probes.
        ASSERT_TRUE(program.Use()) << program.Error();
        program.Draw();
      });
    }
    ui::GlSurface& surface;
  };
  scene.Root().Add<Ramp>(surface);
  const ui::Image image = user.Screenshot();
  // The expected curve is t * t * (3 - 2t) with t falling from 1 to 0 over 100 px. At column 25, t
  // is 0.75, which gives 0.844 or level 215. The tolerance of 8 covers the half pixel between a
  // column's edge and its centre.
  const struct { int x, level; } probes[] = {{1, 255}, {25, 215}, {50, 128}, {75, 40}, {98, 0}};
  for (const auto& p : probes) EXPECT_NEAR(image.At(p.x, 10).r, p.level, 8) << p.x;
}

TEST_F(PassTest, AClipOutsideTheWaterfallDrawsNothingOfIt) {
  struct Clipped : ui::Control {
    explicit Clipped(const test::PassInputs& inputs) : Control({0, 0, 590, 600}), inputs(inputs) {}
    void Draw(ui::Canvas& canvas) const override {
      canvas.FillRect(Bounds(), ui::kBlack);
      // Held in a local so that it lasts through the draw below. The 5 px corner lies wholly
      // outside the waterfall, which starts at 10, 270.
      const auto clip = canvas.Clip({0, 0, 5, 5});
      waterfall.Draw(canvas, PassGallery::kWaterfall, inputs.Waterfall());
    }
    const test::PassInputs& inputs;
    GLWaterfall waterfall;
  };
  gallery.SetHidden(true);
  scene.Root().Add<Clipped>(inputs);
  const ui::Image image = user.Screenshot();
  // No tolerance here: a single pixel that is not black inside the waterfall's area fails the
  // test.
  EXPECT_EQ(Difference(image, ui::Image(590, 600, ui::kBlack), PassGallery::kWaterfall), 0);
}

TEST(SpectrumPass, ChangesRenderAtMostEvery66Milliseconds) {
  // The arguments are the new key, the key last rendered, the time of that rendering and the
  // present time. With nothing rendered yet it is due at once; an equal key is not due even after
  // a second; a changed one waits at 65 ms and is due at 66.
  EXPECT_TRUE(GLSpectrum::RenderDue(1, 0, std::nullopt, 0));
  EXPECT_FALSE(GLSpectrum::RenderDue(1, 1, 0, 1000)) << "unchanged";
  EXPECT_FALSE(GLSpectrum::RenderDue(2, 1, 1000, 1065));
  EXPECT_TRUE(GLSpectrum::RenderDue(2, 1, 1000, 1066));
}

TEST(WaterfallPass, TheKeyFollowsTheViewAndTheVersionAndTheSizeSetsTheDetail) {
  const test::PassInputs inputs;
  const uint64_t key = GLWaterfall::InputKey(inputs.Waterfall());
  GLWaterfall::Inputs changed = inputs.Waterfall();
  changed.view.focus += 0.01f;
  EXPECT_NE(GLWaterfall::InputKey(changed), key);
  changed = inputs.Waterfall();
  // The frames themselves stay the same; a higher version alone has to change the key.
  changed.framesVersion = 1;
  EXPECT_NE(GLWaterfall::InputKey(changed), key);
  // The detail steps up at a width of 200 px: 199 still gives 3.
  EXPECT_EQ(GLWaterfall::Supersampling({0, 0, 199, 100}), 3);
  EXPECT_EQ(GLWaterfall::Supersampling({0, 0, 200, 100}), 4);
}

/// Each window has GL objects of its own: closing one leaves the other drawing, and a scene shown again draws again.
TEST(PassWindows, TwoWindowsDrawAndClosingOneLeavesTheOther) {
  test::FakeParams params;
  test::PassInputs inputs;
  ui::Scene left(590, 600, params), right(590, 600, params);
  // Both galleries refer to the same inputs, so one change below reaches both windows.
  auto& leftGallery = left.Root().Add<PassGallery>(inputs);
  auto& rightGallery = right.Root().Add<PassGallery>(inputs);
  // On the heap so that this window can be closed in the middle of the test while its scene lives
  // on.
  auto leftUser = std::make_unique<test::UiDriver>(left);
  test::UiDriver rightUser(right);
  const ui::Image expected = rightUser.Screenshot();
  const ui::Rect all = leftGallery.Bounds();
  EXPECT_LE(Difference(leftUser->Screenshot(), expected, all), 2);

  leftUser.reset();
  // Changed while the left window is closed. Neither value belongs to the spectrum, so no wait for
  // its 66 ms is needed before the next picture.
  inputs.view.yaw = 1.2f;
  inputs.bars.activeCount = 3;
  rightGallery.SetDirty();
  const ui::Image changed = rightUser.Screenshot();
  EXPECT_GT(Difference(changed, expected, PassGallery::kWaterfall), 40);

  for (int opening = 0; opening < 3; ++opening) {
    // Lives for one round of the loop, so the left scene is opened and closed three times. Each
    // opening has to show the inputs as they are now, not as they were when the window first
    // closed.
    test::UiDriver again(left);
    leftGallery.SetDirty();
    EXPECT_LE(Difference(again.Screenshot(), changed, all), 2) << opening;
  }
  rightGallery.SetDirty();
  EXPECT_LE(Difference(rightUser.Screenshot(), changed, all), 2);
}

}  // namespace
