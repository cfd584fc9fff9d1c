#include "rig.h"
#include "support/jpeg_fixtures.h"
#include "support/ui/display.h"
#include "ui/bitmap.h"
#include "ui/gl/gl.h"
#include "ui/gl/gl_program.h"
#include "ui/gl/gl_surface.h"
#include "ui/gl/vector_backend.h"
#include "ui/layer.h"

namespace ui {
namespace {

using Drawing = SceneTest;
constexpr Color kRed = Rgb(255, 0, 0), kGreen = Rgb(0, 255, 0), kBlue = Rgb(0, 0, 255);

int Difference(Color a, Color b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

int Difference(const Image& a, const Image& b) {
  int largest = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) largest = std::max(largest, Difference(a.pixels[i], b.pixels.at(i)));
  return largest;
}

/// The largest difference of a pixel of two pictures inside a rectangle of pixels.
int DifferenceInside(const Image& a, const Image& b, const Rect& pixels) {
  int largest = 0;
  for (int y = static_cast<int>(pixels.top); y < static_cast<int>(pixels.bottom); ++y)
    for (int x = static_cast<int>(pixels.left); x < static_cast<int>(pixels.right); ++x)
      largest = std::max(largest, Difference(a.At(x, y), b.At(x, y)));
  return largest;
}

struct TopRedProgram : QuadProgram {
  TopRedProgram()
      : QuadProgram(R"(#version 330 core
in vec2 vUV; uniform vec3 uBottom; out vec4 color;
void main() { color = vec4(vUV.y > 0.5 ? vec3(1, 0, 0) : uBottom, 1); })") {}
};

void DrawSampler(Canvas& canvas) {
  const Color teal = Rgb(120, 230, 235), amber = Rgb(255, 190, 90);
  canvas.FillRect({0, 0, 600, 400}, Rgb(22, 24, 30));
  canvas.FillRect({10, 10, 310, 40},
                  Paint::Linear({10, 0}, {310, 0}, {{0, kRed}, {0.25f, kGreen}, {0.5f, kBlue}, {1, kWhite}}));
  canvas.FillCircle({360, 50}, 40, Paint::Radial({360, 50}, 40, {{0, kWhite}, {0.5f, kRed}, {1, kTransparent}}));
  canvas.FillRoundRect({420, 10, 500, 90}, {0, 30, 0, 10}, Paint::Vertical({420, 10, 500, 90}, teal, kBlue));
  canvas.Fill(Path().AddRect({510, 10, 590, 90}, 8).AddEllipse({530, 30, 570, 70}).AsHole(), amber);
  canvas.StrokeArc({50, 100}, 30, 2.356f, 7.07f, teal, Pen::Round(4));
  canvas.StrokeRoundRect({100.5f, 70.5f, 180.5f, 130.5f}, 9, amber, Pen::Dashed(1, 5, 4));
  canvas.Stroke(Path().MoveTo({200, 130}).CubicTo({230, 20}, {260, 180}, {300, 70}), kWhite, 1.5f);
  float top = 150;
  for (float size : {7.0f, 8.0f, 9.5f, 10.0f, 12.0f, 14.0f, 24.0f}) {
    const Rect line = Rect::Sized(10, top, 580, size + 6);
    canvas.Text("Cutoff 12.5 kHz  Wavetable AVA → ▶ ♪ é", line, {size, Rgb(195, 188, 210), Align::Left});
    canvas.Text("REVERB", line, {size, teal, Align::Right, VAlign::Middle, Font::Bold});
    top = line.bottom;
  }
}

TEST_F(Drawing, ShapesAndGradientsLandWhereTheyShould) {
  root.Add<Sketch>(scene.Bounds(), DrawSampler);
  const Image image = user.Screenshot("canvas");
  const Color ground = Rgb(22, 24, 30);
  const struct {
    int x, y;
    Color expected;
  } probes[] = {{10, 20, kRed},
                {85, 20, kGreen},
                {160, 20, kBlue},
                {235, 20, Rgb(128, 128, 255)},
                {380, 50, kRed},
                {498, 11, ground},
                {421, 10, Rgb(120, 230, 235)},
                {550, 50, ground},
                {50, 130, ground},
                {50, 70, Rgb(120, 230, 235)}};
  for (const auto& p : probes) EXPECT_LE(Difference(image.At(p.x, p.y), p.expected), 12) << p.x << ", " << p.y;
}

TEST_F(Drawing, TextCoversItsMeasuredWidthAtEveryScale) {
  const std::string text = "HHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHH";
  root.Add<Sketch>(scene.Bounds(), [&](Canvas& canvas) {
    canvas.Text(text, {0, 0, 600, 20}, {10, kWhite, Align::Left});
  });
  for (float scale : {0.7f, 1.0f, 1.6f}) {
    scene.SetDrawScale(scale);
    const Image image = user.Screenshot();
    int right = image.width - 1;
    while (right > 0 && image.At(right, static_cast<int>(10 * scale)) == kBlack) --right;
    EXPECT_NEAR(right, TextWidth(text, 10) * scale, 2.5) << scale;
  }
}

TEST_F(Drawing, TextSurvivesAFullGlyphAtlas) {
  bool flood = false;
  auto& sketch = root.Add<Sketch>(scene.Bounds(), [&](Canvas& canvas) {
    canvas.Text("before", {0, 0, 100, 20}, {14});
    for (float size = 100; flood && size < 130; ++size)
      canvas.Text("ABCDEFGHIJKLM", scene.Bounds(), {size, kTransparent});
    canvas.Text("after", {0, 20, 100, 40}, {14});
  });
  const Image calm = user.Screenshot();
  flood = true;
  sketch.SetDirty();
  EXPECT_EQ(Difference(user.Screenshot(), calm), 0);
}

TEST_F(Drawing, OnlyDirtyControlsAreRedrawnAndTheResultMatchesAFullRepaint) {
  scene.SetDrawScale(1.37f);
  root.Add<Sketch>(scene.Bounds(), DrawSampler);
  auto& far = AddFill(root, {500, 350, 550, 390}, kRed);
  auto& veil = AddFill(root, {40.3f, 20.7f, 200.1f, 190.4f}, kBlue.WithAlpha(100));
  user.Screenshot();
  veil.SetDirty();
  user.Screenshot();
  veil.SetHidden(true);
  const Image patched = user.Screenshot();
  EXPECT_EQ(far.draws, 1);
  scene.InvalidateAll();
  EXPECT_LE(Difference(user.Screenshot(), patched), 6);
}

// What lies under an opaque ground is drawn only around it, in parts clipped along whole pixels, and each draw's clip
// bounds the pixels it touches: the picture is what drawing everything whole gives, at scales whose edges fall
// between pixels too.
TEST_F(Drawing, WhatAnOpaqueGroundHidesIsDrawnAroundItAsIfWhole) {
  const Rect ground{60.3f, 50.6f, 420.7f, 330.2f}, second{440.2f, 60.9f, 560.5f, 250.3f};
  bool around = false;
  root.Add<Sketch>(scene.Bounds(), [&](Canvas& canvas) {
    canvas.FillRect({0, 0, 600, 400}, Rgb(22, 24, 30));
    const auto beneath = [&] {
      canvas.FillRect({10.5f, 10.5f, 590.5f, 390.5f}, Rgba(200, 60, 90, 110));
      canvas.Shadow(ground, 10, 22, kBlack.WithAlpha(150));
      canvas.FillRoundRect({30.2f, 25.7f, 575.4f, 370.9f}, 12, Rgba(40, 200, 120, 90));
    };
    if (around)
      canvas.DrawAround({0, 0, 600, 400}, {ground, second}, beneath);
    else
      beneath();
    canvas.FillRect(ground, Rgb(30, 33, 41));
    canvas.FillRect(second, Rgb(16, 18, 25));
    // A clip smaller than what it draws.
    const auto clip = canvas.Clip({100.4f, 100.4f, 180.6f, 160.6f});
    canvas.FillCircle({140, 130}, 70, Paint::Radial({140, 130}, 70, {{0, kWhite}, {1, kBlue}}));
  });
  for (const float scale : {0.7f, 1.0f, 1.6f}) {
    scene.SetDrawScale(scale);
    around = false;
    scene.InvalidateAll();
    const Image whole = user.Screenshot();
    around = true;
    scene.InvalidateAll();
    EXPECT_LE(Difference(user.Screenshot(), whole), 1) << scale;
  }
}

// An opaque round rectangle whose middle is cleared to its colour shows as the same fill shaded whole: over what lies
// beneath, in clips whose edges fall between pixels, beneath a translucent fill, at scales whose edges fall between
// pixels too; a translucent one and one beneath a faded parent are filled as before.
TEST_F(Drawing, AnOpaqueFillClearedInItsMiddleShowsAsOneShadedWhole) {
  bool cleared = false;
  // Drawn in the batch of the drawing around it: carrying out what came before costs the driver a setup each time.
  int64_t flushesInFills = 0;
  const auto fill = [&](Canvas& canvas, const Rect& rect, float radius, Color color) {
    const int64_t before = canvas.Flushes();
    if (cleared)
      canvas.FillOpaqueRoundRect(rect, radius, color);
    else
      canvas.FillRoundRect(rect, radius, color);
    flushesInFills += canvas.Flushes() - before;
  };
  root.Add<Sketch>(scene.Bounds(), [&](Canvas& canvas) {
    canvas.FillRect({0, 0, 600, 400}, Paint::Vertical({0, 0, 600, 400}, kRed, kBlue));
    fill(canvas, {20.3f, 15.6f, 300.7f, 250.2f}, 5, Rgb(16, 18, 25));
    fill(canvas, {310.4f, 20.2f, 590.9f, 120.6f}, 0, Rgb(200, 210, 40));
    fill(canvas, {310.4f, 130.2f, 590.9f, 230.6f}, 12, Rgba(40, 200, 120, 90));
    {
      const auto clip = canvas.Clip({330.3f, 240.7f, 480.6f, 390.2f});
      fill(canvas, {300.2f, 250.1f, 590.5f, 395.7f}, 8, Rgb(30, 33, 41));
    }
    {
      const auto faded = canvas.Opacity(0.5f);
      fill(canvas, {20.5f, 260.5f, 300.5f, 390.5f}, 4, Rgb(230, 230, 230));
    }
    canvas.FillRect({100.5f, 100.5f, 400.5f, 300.5f}, Rgba(255, 255, 255, 60));
  });
  for (const float scale : {0.7f, 1.0f, 1.6f}) {
    scene.SetDrawScale(scale);
    cleared = false;
    scene.InvalidateAll();
    const Image shaded = user.Screenshot();
    cleared = true;
    scene.InvalidateAll();
    const Image image = user.Screenshot();
    EXPECT_LE(Difference(image, shaded), 1) << scale;
    int off = 0;
    // A rounding's step, where a clip's edge that falls between pixels crosses it: a column along that edge at most.
    for (size_t i = 0; i < image.pixels.size(); ++i) off += image.pixels[i] != shaded.pixels[i];
    EXPECT_LE(off, static_cast<int>(160 * scale)) << scale;
    // The middle cleared is the fill's colour, not what lay beneath.
    EXPECT_EQ(image.At(static_cast<int>(150 * scale), static_cast<int>(50 * scale)), Rgb(16, 18, 25)) << scale;
    EXPECT_EQ(flushesInFills, 0) << scale;
  }
}

// How many pixels the drawing in `draw` shades (a clear shades none). Needs the window's context current, as it is
// while a control draws.
template <class Draw>
uint64_t PixelsShaded(Canvas& canvas, const Draw& draw) {
  const auto find = [](auto& function, const char* name) {
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(test::GlFunction(name));
  };
  decltype(&::glGenQueries) genQueries;
  decltype(&::glDeleteQueries) deleteQueries;
  decltype(&::glBeginQuery) beginQuery;
  decltype(&::glEndQuery) endQuery;
  decltype(&::glGetQueryObjectuiv) result;
  find(genQueries, "glGenQueries"), find(deleteQueries, "glDeleteQueries"), find(beginQuery, "glBeginQuery");
  find(endQuery, "glEndQuery"), find(result, "glGetQueryObjectuiv");
  GLuint query = 0, shaded = 0;
  canvas.Suspend();
  genQueries(1, &query);
  beginQuery(GL_SAMPLES_PASSED, query);
  canvas.Resume();
  draw();
  canvas.Suspend();
  endQuery(GL_SAMPLES_PASSED);
  result(query, GL_QUERY_RESULT, &shaded);
  deleteQueries(1, &query);
  canvas.Resume();
  return shaded;
}

// A large opaque ground is given its colour by a clear, in its place among the drawings before and after it, and only
// its soft corners and edges are shaded.
TEST_F(Drawing, ALargeOpaqueGroundIsClearedInItsTurnAndShadesOnlyItsEdges) {
  bool opaque = false;
  uint64_t shaded = 0;
  const Rect ground{20.3f, 15.6f, 580.7f, 380.2f};
  root.Add<Sketch>(scene.Bounds(), [&](Canvas& canvas) {
    canvas.FillRect({0, 0, 600, 400}, Paint::Vertical({0, 0, 600, 400}, kRed, kBlue));
    canvas.FillRect({10, 10, 300, 200}, Rgba(0, 255, 0, 120));
    shaded = PixelsShaded(canvas, [&] {
      if (opaque)
        canvas.FillOpaqueRoundRect(ground, 6, Rgb(16, 18, 25));
      else
        canvas.FillRoundRect(ground, 6, Rgb(16, 18, 25));
    });
    canvas.FillRect({100.5f, 100.5f, 400.5f, 300.5f}, Rgba(255, 255, 255, 60));
  });
  for (const float scale : {1.3f, 1.6f}) {
    scene.SetDrawScale(scale);
    opaque = false;
    scene.InvalidateAll();
    const Image shadedWhole = user.Screenshot();
    const uint64_t groundPixels = shaded;
    opaque = true;
    scene.InvalidateAll();
    const Image image = user.Screenshot();
    EXPECT_LE(Difference(image, shadedWhole), 1) << scale;
    // What was drawn before lies beneath the ground; what was drawn after, over it.
    EXPECT_EQ(image.At(static_cast<int>(50 * scale), static_cast<int>(50 * scale)), Rgb(16, 18, 25)) << scale;
    EXPECT_GT(image.At(static_cast<int>(200 * scale), static_cast<int>(200 * scale)).r, 60) << scale;
    // The rim of pixels that its edges cross, and the corners.
    EXPECT_LT(shaded * 20, groundPixels) << scale << ": " << shaded << " of " << groundPixels;
  }
}

// A larger label is sized by what shows of its box, not by the part of the window that is repainted: a neighbour
// repainted over half of it leaves it as a full repaint draws it.
TEST_F(Drawing, ALargerLabelRepaintedInPartLooksAsWhenRepaintedWhole) {
  scene.SetDrawScale(0.7f);
  scene.SetLargeLabels(true);
  root.Add<Sketch>(scene.Bounds(), [](Canvas& canvas) {
    canvas.FillRect({0, 0, 600, 400}, Rgb(22, 24, 30));
    canvas.Text("DSP 0%", {100, 100, 200, 116}, {11.5f, kWhite, Align::Right});
  });
  auto& neighbour = AddFill(root, {160, 98, 175, 118}, kTransparent);
  user.Screenshot();
  neighbour.SetDirty();
  const Image patched = user.Screenshot();
  scene.InvalidateAll();
  EXPECT_LE(Difference(user.Screenshot(), patched), 6);
}

TEST_F(Drawing, ControlsAreClippedAndFadedByTheirParents) {
  auto& rack = root.Add<Group>(Rect(0, 0, 50, 50));
  rack.SetClipsChildren(true);
  rack.SetDisabled(true);
  AddFill(rack, {0, 0, 100, 100}, kWhite);
  root.Add<Sketch>(Rect(), [](Canvas& canvas) { canvas.FillRect({0, 0, 600, 400}, kRed); });
  const Image image = user.Screenshot();
  EXPECT_LE(Difference(image.At(49, 49), Rgb(64, 64, 64)), 1);
  EXPECT_EQ(image.At(50, 49), kBlack);
}

/// Fills its bounds with one opaque colour, and says so.
struct Card : Sketch {
  explicit Card(const Rect& bounds) : Sketch(bounds, [bounds](Canvas& canvas) { canvas.FillRect(bounds, kGreen); }) {
    SetCoversBeneath(true);
  }
  Rect OpaqueArea() const override { return Bounds(); }
};

// What lies wholly under an opaque cover is not drawn, and the picture is the one that drawing it gives.
TEST_F(Drawing, ControlsWhollyUnderAnOpaqueCoverAreNotDrawn) {
  const struct {
    const char* name;
    std::function<void(Control& parent, Card& card)> arrange;
    bool underDrawn;
  } cases[] = {
      {"open", [](Control&, Card&) {}, false},
      {"hidden", [](Control&, Card& card) { card.SetHidden(true); }, true},
      {"faded with its parent", [](Control& parent, Card&) { parent.SetDisabled(true); }, true},
      {"cut off by its parent's clip",
       [](Control& parent, Card&) {
         parent.SetBounds({50, 50, 120, 300});
         parent.SetClipsChildren(true);
       },
       true},
      {"no longer covering", [](Control&, Card& card) { card.SetCoversBeneath(false); }, true},
  };
  for (const auto& c : cases) {
    root.RemoveChildren();
    AddFill(root, scene.Bounds(), kBlue);
    Sketch& under = AddFill(root, {100, 100, 150, 150}, kRed);
    Sketch& across = AddFill(root, {30, 30, 80, 80}, kRed);
    auto& parent = root.Add<Group>(scene.Bounds());
    Card& card = parent.Add<Card>(Rect(50, 50, 500, 350));
    Sketch& onCard = AddFill(card, {60, 200, 110, 250}, kWhite);
    Sketch& above = AddFill(root, {300, 100, 350, 150}, kRed.WithAlpha(128));
    c.arrange(parent, card);
    const Image covered = user.Screenshot();
    EXPECT_EQ(under.draws, c.underDrawn ? 1 : 0) << c.name;
    EXPECT_EQ(across.draws, 1) << c.name;
    EXPECT_EQ(onCard.draws, card.IsVisible() ? 1 : 0) << c.name;
    EXPECT_EQ(above.draws, 1) << c.name;
    card.SetCoversBeneath(false);
    scene.InvalidateAll();
    EXPECT_EQ(Difference(user.Screenshot(), covered), 0) << c.name;
  }
}

// Closing a cover over most of the window shows again the picture it hid, redrawing only what changed beneath it
// meanwhile, and the window looks as a full repaint draws it.
TEST_F(Drawing, ACoverThatClosesShowsWhatItHidAndRedrawsOnlyWhatChangedBeneath) {
  struct Beneath {
    Sketch& still;
    Sketch& changing;
    Sketch& appearing;
    Color& colour;
  };
  const struct {
    const char* name;
    std::function<void(Beneath&, Card&)> whileOpen;
    bool stillRedrawn;
    int difference;  // from a full repaint: a picture repainted in parts may shade an edge pixel otherwise
  } cases[] = {
      {"nothing changed", [](Beneath&, Card&) {}, false, 0},
      {"a control changed",
       [](Beneath& b, Card&) {
         b.colour = kGreen;
         b.changing.SetDirty();
       },
       false, 0},
      {"a control was shown", [](Beneath& b, Card&) { b.appearing.SetHidden(false); }, false, 0},
      {"everything changed",
       [this](Beneath& b, Card&) {
         b.colour = kWhite;
         scene.InvalidateAll();
       },
       false, 0},
      {"the cover moved",
       [](Beneath&, Card& card) {
         card.SetBounds({30, 25, 570, 390});
       },
       true, 1},
  };
  for (const auto& c : cases) {
    root.RemoveChildren();
    Color colour = kRed;
    AddFill(root, scene.Bounds(), kBlue);
    Beneath beneath{AddFill(root, {100, 100, 150, 150}, kRed),
                    root.Add<Sketch>(Rect(300, 200, 360, 260),
                                     [&colour](Canvas& canvas) {
                                       canvas.FillRect({300, 200, 360, 260}, colour);
                                     }),
                    AddFill(root, {400, 120, 440, 160}, kWhite), colour};
    beneath.appearing.SetHidden(true);
    Card& card = root.Add<Card>(Rect(20, 20, 580, 380));
    card.SetHidden(true);
    user.Screenshot();
    card.SetHidden(false);
    user.Screenshot();
    c.whileOpen(beneath, card);
    for (int frame = 0; frame < 10; ++frame) user.Screenshot();
    const int stillDraws = beneath.still.draws, changingDraws = beneath.changing.draws;
    card.SetHidden(true);
    const Image closed = user.Screenshot();
    EXPECT_EQ(beneath.still.draws > stillDraws, c.stillRedrawn) << c.name;
    EXPECT_LE(beneath.changing.draws, changingDraws + 1) << c.name;
    EXPECT_EQ(closed.At(330, 230), colour) << c.name;
    scene.InvalidateAll();
    EXPECT_LE(Difference(user.Screenshot(), closed), c.difference) << c.name;
  }
}

// A cover that was drawn while it hid less does not take the picture it shows for what lies beneath it.
TEST_F(Drawing, ACoverThatGrowsWhileShownIsNotTakenForWhatItHides) {
  AddFill(root, scene.Bounds(), kBlue);
  Card& card = root.Add<Card>(Rect(20, 20, 120, 120));
  user.Screenshot();
  card.SetBounds({20, 20, 580, 380});
  user.Screenshot();
  card.SetHidden(true);
  const Image closed = user.Screenshot();
  EXPECT_EQ(closed.At(300, 200), kBlue);
  scene.InvalidateAll();
  EXPECT_EQ(Difference(user.Screenshot(), closed), 0);
}

TEST_F(Drawing, ALayerIsDrawnOnceAndLooksLikeDirectDrawing) {
  scene.SetDrawScale(1.25f);
  const Rect part(13.3f, 7.6f, 590, 300);
  auto& sketch = root.Add<Sketch>(scene.Bounds(), [&](Canvas& canvas) {
    const auto clip = canvas.Clip(part);
    DrawSampler(canvas);
  });
  const Image direct = user.Screenshot();

  Layer layer;
  int renders = 0;
  uint64_t key = 0;
  sketch.draw = [&](Canvas& canvas) {
    const auto clip = canvas.Clip(part.Inset(1));
    layer.Draw(canvas, part, key, [&](Canvas& inner) {
      ++renders;
      DrawSampler(inner);
    });
  };
  for (uint64_t next : {1, 1, 2}) {
    key = next;
    sketch.SetDirty();
    const Image cached = user.Screenshot();
    for (int x = 30; x < 700; ++x) ASSERT_LE(Difference(cached.At(x, x / 2), direct.At(x, x / 2)), 6) << x;
  }
  EXPECT_EQ(renders, 2);
}

/// A frame a second after a change as the window shows it, how many times the kept drawing was drawn for it, and the
/// same frame with the drawing drawn directly.
struct ShownFrame {
  Image shown, drawnDirectly;
  int draws;
};
template <class Scene, class User>
ShownFrame ShownThenDrawnDirectly(Scene& scene, User& user, const std::function<void()>& change, int64_t& nowMs,
                                  bool& direct, int& drawn) {
  nowMs += 1000;
  change();
  drawn = 0;
  Image shown = user.Screenshot();
  const int draws = drawn;
  direct = true;
  scene.InvalidateAll();
  Image drawnDirectly = user.Screenshot();
  direct = false;
  return {std::move(shown), std::move(drawnDirectly), draws};
}

// Kept as the pixels it left, a drawing comes back to the pixel while it and all that lies beneath it stay the same,
// and is drawn anew when either changes, when a repaint cuts through it, over a picture whose contents the canvas
// cannot tell apart, or while it glides.
TEST_F(Drawing, KeptPixelsComeBackOnlyWhileTheDrawingAndWhatLiesBeneathStayTheSame) {
  scene.SetDrawScale(1.37f);
  Color ground = Rgb(22, 24, 30);
  bool picture = false;
  Image tile(4, 4);
  std::fill(tile.pixels.begin(), tile.pixels.end(), kGreen);
  const Bitmap bitmap(tile);
  root.Add<Sketch>(scene.Bounds(), [&](Canvas& canvas) {
    canvas.FillRect({0, 0, 600, 400}, Paint::Vertical({0, 0, 600, 400}, ground, kBlue));
    if (picture) bitmap.Draw(canvas, {90, 70, 140, 120});
  });
  const Rect area(100.3f, 80.7f, 180.2f, 170.9f);
  std::string look = "teal";
  int64_t nowMs = 0;
  bool direct = false, settled = true;
  int drawn = 0;
  KeptPixels kept;
  const auto dial = [&](Canvas& canvas) {
    ++drawn;
    const Color ring = look == "teal" ? Rgb(120, 230, 235) : Rgb(255, 190, 90);
    canvas.StrokeArc(area.Centre(), 30, 2.356f, 7.07f, ring.WithAlpha(60), Pen::Round(9));
    canvas.StrokeArc(area.Centre(), 30, 2.356f, 5.0f, ring, Pen::Round(4));
    canvas.FillRoundRect({115.5f, 150.2f, 165.1f, 166.6f}, 3, kWhite.WithAlpha(70));
    canvas.Text("0.50 Hz", {115.5f, 150.2f, 165.1f, 166.6f}, {10, kWhite});
  };
  auto& knob = root.Add<Sketch>(area, [&](Canvas& canvas) {
    if (direct) return dial(canvas);
    kept.Draw(canvas, area, Look().Add(std::string_view(look)), nowMs, dial, settled);
  });
  auto& above = AddFill(root, {170, 160, 220, 200}, kRed.WithAlpha(120));

  const struct {
    const char* what;
    std::function<void()> change;
    int draws;
  } steps[] = {
      {"the first frame", [] {}, 1},
      {"the same frame again", [&] { scene.InvalidateAll(); }, 0},
      {"its own repaint", [&] { knob.SetDirty(); }, 0},
      {"a repaint of what lies above a corner of it", [&] { above.SetDirty(); }, 1},
      {"the whole window once more", [&] { scene.InvalidateAll(); }, 0},
      {"another ground", [&] { ground = Rgb(40, 20, 30), scene.InvalidateAll(); }, 1},
      {"that ground again", [&] { scene.InvalidateAll(); }, 0},
      {"another look", [&] { look = "amber", scene.InvalidateAll(); }, 1},
      {"a picture beneath", [&] { picture = true, scene.InvalidateAll(); }, 1},
      {"the picture beneath again", [&] { scene.InvalidateAll(); }, 1},
      {"another look while it glides", [&] { picture = false, look = "sky", settled = false, scene.InvalidateAll(); },
       1},
      {"that look while it still glides", [&] { scene.InvalidateAll(); }, 1},
      {"that look at rest", [&] { settled = true, scene.InvalidateAll(); }, 1},
      {"at rest again", [&] { scene.InvalidateAll(); }, 0},
  };
  // A repaint of part of the window may round the ground a step otherwise at its edges; what is kept is as the whole
  // window drew it.
  const Rect pixels = area.Scaled(scene.DrawScale()).RoundedOut();
  for (const auto& step : steps) {
    const auto [shown, drawnDirectly, draws] = ShownThenDrawnDirectly(scene, user, step.change, nowMs, direct, drawn);
    EXPECT_EQ(draws, step.draws) << step.what;
    EXPECT_LE(Difference(shown, drawnDirectly), 6) << step.what;
    if (draws == 0) {
      EXPECT_EQ(DifferenceInside(shown, drawnDirectly, pixels), 0) << step.what;
    }
  }
}

/// An opaque ground: what is drawn before it around the grounds ahead leaves out what it hides.
struct Ground : Sketch {
  Ground(const Rect& bounds, Color color)
      : Sketch(bounds, [this, color](Canvas& canvas) { canvas.FillRect(Bounds(), color); }) {
    SetOpaqueGround(true);
  }
  Rect OpaqueArea() const override { return Bounds(); }
};

// The window's ground is drawn around the opaque grounds drawn after it, so each of them, and each repaint's clip, cuts
// it into other parts; beneath a kept drawing it leaves the same all the same, and the drawing comes back from its
// pixels but while a ground reaches beneath it, and again once that ground has gone.
TEST_F(Drawing, KeptPixelsComeBackHoweverTheGroundBeneathIsCutAroundOthers) {
  scene.SetDrawScale(1.37f);
  const Rect window = scene.Bounds();
  root.Add<Sketch>(window, [window](Canvas& canvas) {
    canvas.DrawAround(window, canvas.GroundsAhead(),
                      [&] { canvas.FillRect(window, Paint::Vertical(window, Rgb(22, 24, 30), kBlue)); });
  });
  const Rect area(100.3f, 80.7f, 180.2f, 170.9f);
  int64_t nowMs = 0;
  bool direct = false;
  int drawn = 0;
  KeptPixels kept;
  const auto dial = [&](Canvas& canvas) {
    ++drawn;
    canvas.StrokeArc(area.Centre(), 30, 2.356f, 7.07f, Rgb(120, 230, 235).WithAlpha(60), Pen::Round(9));
    canvas.Text("0.50 Hz", {115.5f, 150.2f, 165.1f, 166.6f}, {10, kWhite});
  };
  root.Add<Sketch>(area, [&](Canvas& canvas) {
    if (direct) return dial(canvas);
    kept.Draw(canvas, area, Look().Add(1), nowMs, dial);
  });
  Ground& beside = root.Add<Ground>(Rect(300.4f, 100.6f, 400.2f, 140.3f), kRed);
  beside.SetHidden(true);
  // Its repaint holds the dial and part of the ground beside it.
  auto& over = AddFill(root, {90, 70, 350, 180}, kWhite.WithAlpha(30));

  const struct {
    const char* what;
    std::function<void()> change;
    int draws;
  } steps[] = {
      {"the first frame", [] {}, 1},
      {"the same again", [&] { scene.InvalidateAll(); }, 0},
      {"a ground shown beside it, across its rows", [&] { beside.SetHidden(false), scene.InvalidateAll(); }, 0},
      {"a repaint through it and that ground", [&] { over.SetDirty(); }, 0},
      {"that ground moved beneath it",
       [&] {
         beside.SetBounds({170.4f, 100.6f, 400.2f, 140.3f}), scene.InvalidateAll();
       },
       1},
      // What it drew over the ground cut around the one above was not kept in place of what it kept before.
      {"moved back",
       [&] {
         beside.SetBounds({300.4f, 100.6f, 400.2f, 140.3f}), scene.InvalidateAll();
       },
       0},
      {"the same again, moved back", [&] { scene.InvalidateAll(); }, 0},
  };
  const Rect pixels = area.Scaled(scene.DrawScale()).RoundedOut();
  for (const auto& step : steps) {
    const auto [shown, drawnDirectly, draws] = ShownThenDrawnDirectly(scene, user, step.change, nowMs, direct, drawn);
    EXPECT_EQ(draws, step.draws) << step.what;
    EXPECT_EQ(DifferenceInside(shown, drawnDirectly, pixels), 0) << step.what;
  }
}

// What a kept drawing leaves for those drawn over it is its look, however it came to the window: shown from its pixels,
// or drawn because a repaint cut through it. So one kept over it comes back in such a repaint and after it.
TEST_F(Drawing, AKeptDrawingOverAnotherComesBackWhenARepaintCutsThroughTheOneBeneath) {
  scene.SetDrawScale(1.37f);
  root.Add<Sketch>(scene.Bounds(), [](Canvas& canvas) { canvas.FillRect({0, 0, 600, 400}, Rgb(22, 24, 30)); });
  const Rect strip(20.4f, 40.2f, 520.7f, 90.6f), dial(200.2f, 60.3f, 260.9f, 120.5f);
  int64_t nowMs = 0;
  int stripDrawn = 0, dialDrawn = 0;
  KeptPixels stripKept, dialKept;
  root.Add<Sketch>(strip, [&](Canvas& canvas) {
    stripKept.Draw(canvas, strip, Look().Add(1), nowMs, [&](Canvas& inner) {
      ++stripDrawn;
      inner.StrokeRoundRect(strip.Inset(3), 6, Rgb(120, 230, 235), Pen(1.5f));
      inner.Text("VOICE", strip, {10, kWhite});
    });
  });
  root.Add<Sketch>(dial, [&](Canvas& canvas) {
    dialKept.Draw(canvas, dial, Look().Add(2), nowMs, [&](Canvas& inner) {
      ++dialDrawn;
      inner.StrokeArc(dial.Centre(), 22, 2.356f, 7.07f, Rgb(255, 190, 90), Pen::Round(4));
    });
  });
  // Its repaint holds the dial and cuts through the strip.
  auto& over = AddFill(root, {190, 50, 280, 130}, kRed.WithAlpha(40));
  const struct {
    const char* what;
    std::function<void()> change;
    int strip, dial;
  } steps[] = {
      {"the first frame", [&] { scene.InvalidateAll(); }, 1, 1},
      {"the same frame again", [&] { scene.InvalidateAll(); }, 0, 0},
      {"a repaint that cuts through the strip", [&] { over.SetDirty(); }, 1, 0},
      {"the whole window once more", [&] { scene.InvalidateAll(); }, 0, 0},
  };
  for (const auto& step : steps) {
    nowMs += 1000;
    stripDrawn = dialDrawn = 0;
    step.change();
    user.Screenshot();
    EXPECT_EQ(stripDrawn, step.strip) << step.what;
    EXPECT_EQ(dialDrawn, step.dial) << step.what;
  }
}

TEST_F(Drawing, APassRunsBetweenVectorDrawingAndKeepsTheClip) {
  GlSurface surface;
  int renders = 0;
  auto& sketch = root.Add<Sketch>(scene.Bounds(), [&](Canvas& canvas) {
    canvas.FillRect({0, 0, 200, 200}, kWhite);
    const auto clip = canvas.Clip({0, 0, 80, 200});
    surface.Draw(canvas, {10, 10, 110, 110}, {.supersampling = 3}, [&](int width, int) {
      ++renders;
      EXPECT_EQ(width, 300);
      const auto& program = SharedGlObject<TopRedProgram>(canvas);
      ASSERT_TRUE(program.Use()) << program.Error();
      program.SetRgb("uBottom", kBlue);
      program.Draw();
      EXPECT_FALSE(QuadProgram("nonsense").Use());
    });
    canvas.FillRect({60, 0, 200, 30}, kGreen);
  });
  const Image image = user.Screenshot();
  EXPECT_EQ(image.At(30, 30), kRed);
  EXPECT_EQ(image.At(30, 90), kBlue);
  EXPECT_EQ(image.At(70, 20), kGreen);
  EXPECT_EQ(image.At(90, 20), kWhite);
  sketch.SetDirty();
  EXPECT_EQ(Difference(user.Screenshot(), image), 0);
  EXPECT_EQ(renders, 1);
}

// A pass placed round a centre that moves by fractions of a unit, as a knob's cap in a window dragged by its title:
// its square's width comes to a hair under or over 28 units at some places, and the picture made at the first stays,
// 28 units of texels wide; a square one unit larger is made anew.
TEST_F(Drawing, APassMovedByFractionsOfAUnitKeepsItsPicture) {
  GlSurface surface;
  std::vector<std::pair<int, int>> made;  // texels
  Rect square;
  auto& sketch = root.Add<Sketch>(scene.Bounds(), [&](Canvas& canvas) {
    surface.Draw(canvas, square, {.supersampling = 2, .key = 7},
                 [&](int width, int height) { made.emplace_back(width, height); });
  });
  int shortOfWhole = 0;
  for (int step = 0; step < 60; ++step) {
    // Through 1.56 pixels a unit, as a pointer moves at that scale.
    const float by = static_cast<float>(step);
    square = Rect::Around({8 + by / 1.56f, 20 + 0.77f * by}, 28, 28);
    shortOfWhole += square.Width() < 28 || square.Height() < 28;
    sketch.SetDirty();
    (void)user.Screenshot();
  }
  ASSERT_GT(shortOfWhole, 0) << "no place of the walk left the square short of 28 units";
  using Made = std::vector<std::pair<int, int>>;
  EXPECT_EQ(made, (Made{{56, 56}})) << shortOfWhole << " places short of 28 units";
  square = Rect::Around(square.Centre(), 29, 29);
  sketch.SetDirty();
  (void)user.Screenshot();
  EXPECT_EQ(made, (Made{{56, 56}, {58, 58}}));
}

// A list of waves, each filled to its middle line (a shape that crosses itself) and stroked, as it scrolls: what one
// frame drew leaves nothing behind that changes how a later frame draws the same place.
TEST_F(Drawing, AFrameIsDrawnAsIfNothingHadBeenDrawnBefore) {
  const std::function<float(int point, float phase)> waves[] = {
      [](int, float phase) { return phase < 0.25f ? -1.0f : 1.0f; },
      [](int point, float phase) { return point == 0 ? -1.0f : 1 - 2 * phase; },
      [](int, float phase) { return phase < 0.25f ? 1.0f : -1.0f; },
  };
  float scroll = 0;
  auto& list = root.Add<Sketch>(scene.Bounds(), [&](Canvas& canvas) {
    canvas.FillRect(scene.Bounds(), Rgb(22, 24, 30));
    for (int row = 0; row < 3; ++row) {
      const Rect area = Rect::Sized(30, 20.36f + 110 * static_cast<float>(row) - scroll, 190, 100);
      const float mid = area.CentreY();
      std::vector<Point> wave;
      for (int i = 0; i < 128; ++i) {
        const float phase = static_cast<float>(i) / 127;
        wave.push_back({area.left + phase * area.Width(), mid - waves[row](i, phase) * 0.4f * area.Height()});
      }
      std::vector<Point> shape = wave;
      shape.push_back({area.right, mid});
      shape.push_back({area.left, mid});
      canvas.FillPolygon(shape, Rgba(140, 200, 240, 90));
      canvas.Polyline(wave, Rgb(140, 200, 240), Pen::Round(1.3f));
    }
  });
  for (float next : {0.0f, 110.0f, 0.0f, 37.0f}) {
    scroll = next;
    list.SetDirty();
    const Image image = user.Screenshot();
    scene.InvalidateAll();
    EXPECT_EQ(Difference(user.Screenshot(), image), 0) << "scrolled by " << next;
  }
}

// A shape that crosses itself is filled through the stencil; clipped, it marks the stencil beyond its clip too. What
// is drawn after it in the same frame, outside its clip, through the stencil (another such shape, a stroke), is drawn
// as though it had not been there.
TEST_F(Drawing, AClippedFillLeavesNothingInTheStencilForWhatFollows) {
  bool first = true;
  root.Add<Sketch>(scene.Bounds(), [&](Canvas& canvas) {
    canvas.FillRect({0, 0, 600, 400}, Rgb(22, 24, 30));
    if (first) {
      const auto clip = canvas.Clip({40.3f, 40.6f, 160.4f, 150.7f});
      canvas.Fill(Path().AddRect({20, 20, 580, 380}).AddEllipse({60, 60, 100, 100}).AsHole(), kRed);
    }
    canvas.Fill(Path().AddRect({200, 60, 560, 340}).AddEllipse({300, 120, 400, 220}).AsHole(), Rgba(40, 200, 120, 200));
    canvas.Stroke(Path().MoveTo({180, 360}).CubicTo({300, 200}, {420, 420}, {590, 250}), kWhite, 2.5f);
  });
  for (const float scale : {0.7f, 1.0f, 1.6f}) {
    scene.SetDrawScale(scale);
    first = true;
    scene.InvalidateAll();
    const Image with = user.Screenshot();
    first = false;
    scene.InvalidateAll();
    const Image without = user.Screenshot();
    int off = 0;
    for (int y = 0; y < with.height; ++y)
      for (int x = static_cast<int>(170 * scale); x < with.width; ++x)
        off += Difference(with.At(x, y), without.At(x, y)) > 1;
    EXPECT_EQ(off, 0) << scale;
  }
}

/// How far the scene at `scale` drawn with a program for each kind of paint lies from it drawn with the back end's one.
template <class Scene, class User>
int ApartFromOneProgram(Scene& scene, User& user, float scale) {
  scene.SetDrawScale(scale);
  gl::UseOnePaintProgram(true);
  scene.InvalidateAll();
  const Image one = user.Screenshot();
  gl::UseOnePaintProgram(false);
  scene.InvalidateAll();
  return Difference(user.Screenshot(), one);
}

// A translucent shape across the edges of a clip that falls between pixels, drawn in parts (the whole pixels inside,
// the rim with the soft clip), looks as drawn in one: no pixel along the seams is blended twice or left out.
TEST_F(Drawing, ATranslucentShapeAcrossAClipBetweenPixelsShowsNoSeam) {
  root.Add<Sketch>(scene.Bounds(), [&](Canvas& canvas) {
    canvas.FillRect({0, 0, 600, 400}, Rgb(22, 24, 30));
    const auto clip = canvas.Clip({80.3f, 60.6f, 330.45f, 270.7f});
    canvas.FillCircle({200, 160}, 150, Rgba(200, 60, 90, 110));
    canvas.Fill(Path().AddRect({50, 40, 360, 300}).AddEllipse({150, 110, 250, 210}).AsHole(), Rgba(40, 200, 120, 90));
    canvas.Stroke(Path().MoveTo({60, 280}).CubicTo({150, 20}, {260, 320}, {350, 50}), kWhite.WithAlpha(120), 6.0f);
  });
  for (const float scale : {0.7f, 1.0f, 1.6f}) {
    EXPECT_LE(ApartFromOneProgram(scene, user, scale), 1) << scale;
  }
}

// Small translucent round rectangles, unclipped and in clips on and between pixels: where the hardware scissor does the
// clip, a sliver of a shape's fringe that reaches a pixel adds nothing there, as with the soft clip, and no corner is
// filled twice.
TEST_F(Drawing, RoundRectCornersLookAsWithTheSoftClipWhereTheScissorClips) {
  Rect clip;
  root.Add<Sketch>(scene.Bounds(), [&](Canvas& canvas) {
    canvas.FillRect({0, 0, 600, 400}, Rgb(22, 24, 30));
    const auto scope = canvas.Clip(clip);
    for (int i = 0; i < 12; ++i)
      for (int j = 0; j < 10; ++j) {
        const Rect r =
            Rect::Sized(25 + 46 * i + 0.13f * j, 25 + 35 * j + 0.21f * i, 14 + 2.3f * (i % 5), 6 + 1.7f * (j % 4));
        canvas.FillRoundRect(r, 2.5f, Rgba(200, 100, 180, 200));
      }
  });
  for (const Rect& within : {Rect{0, 0, 600, 400}, Rect{20, 20, 580, 380}, Rect{20.3f, 20.6f, 580.45f, 380.7f}})
    for (const float scale : {1.0f, 1.6f}) {
      clip = within;
      EXPECT_LE(ApartFromOneProgram(scene, user, scale), 1) << within.left << " at " << scale;
    }
}

// A small repaint across the edge of a control that falls between pixels: its clip ends on whole pixels at its other
// sides, where every pixel it takes is drawn whole, as in the window drawn whole, to the level. A gradient puts many
// colours near the middle of two levels along those sides, as a key's does along a keyboard.
TEST_F(Drawing, ASmallRepaintAcrossAControlsEdgeShowsItAsDrawnWholeToTheLevel) {
  const Rect band{10.3f, 20.7f, 590, 390};
  root.Add<Sketch>(
      band, [&](Canvas& canvas) { canvas.FillRect(band, Paint::Vertical(band, Rgb(250, 241, 232), Rgb(20, 43, 67))); });
  // Over the band's top edge, its left edge and wholly inside it.
  const Rect neighbours[] = {{100, 12, 122, 60}, {4, 150.4f, 30.2f, 171}, {300.1f, 200, 321, 240.3f}};
  auto& neighbour = AddFill(root, {}, kTransparent);
  for (const float scale : {1.0f, 1.56f})
    for (const Rect& at : neighbours) {
      scene.SetDrawScale(scale);
      neighbour.SetBounds(at);
      scene.InvalidateAll();
      (void)user.Screenshot();
      neighbour.SetDirty();
      const Image patched = user.Screenshot();
      scene.InvalidateAll();
      EXPECT_EQ(Difference(user.Screenshot(), patched), 0) << at.left << " at " << scale;
    }
}

TEST_F(Drawing, ABitmapComesFromAPngAndCanBeReplaced) {
  Image source(2, 2, kBlue);
  source.At(0, 0) = kRed;
  EXPECT_FALSE(DecodeImage(std::vector<uint8_t>(40, 7)));
  Bitmap bitmap(DecodeImage(EncodePng(source)).value());
  auto& sketch = root.Add<Sketch>(scene.Bounds(), [&](Canvas& canvas) { bitmap.Draw(canvas, {0, 0, 100, 100}); });
  EXPECT_EQ(user.Screenshot().At(10, 10), kRed);
  EXPECT_EQ(user.Screenshot().At(10, 90), kBlue);
  bitmap.SetImage(Image(1, 1, kGreen));
  sketch.SetDirty();
  EXPECT_EQ(user.Screenshot().At(10, 10), kGreen);
}

TEST(DecodeImage, AJpegIsReadUnlessItsTablesOverflowTheDecoder) {
  const std::optional<Image> picture = DecodeImage(test::BaselineJpeg());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, test::kJpegSide);
  EXPECT_EQ(picture->height, test::kJpegSide);
  EXPECT_NEAR(picture->At(3, 5).g, test::kJpegGrey, 1);
  EXPECT_EQ(picture->At(3, 5).a, 255);

  // A table defined after the scan whose counts sum to more than the 256 codes a table holds.
  std::array<std::uint8_t, 16> tooMany{};
  tooMany[15] = 255, tooMany[14] = 2;
  constexpr std::uint8_t kHuffman = 0xC4;
  EXPECT_FALSE(
      DecodeImage(test::BaselineJpeg(test::JpegSegment(kHuffman, test::HuffmanTable(0, tooMany, Bytes(257, 7))))));
}

}  // namespace
}  // namespace ui
