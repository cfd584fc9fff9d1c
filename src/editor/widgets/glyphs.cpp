/*
 * Draws a small round badge: a shadow, a ring and then either an icon from the context or a line
 * figure chosen by number. The public entry point works out a square inside the ring and packs it
 * with the canvas and ink into one value, which the dispatcher hands to a drawing routine. The
 * routines keep no state between calls and place nearly everything as fractions of the square's
 * side, so the figures scale with the box. Y grows downwards, so subtracting from the centre moves
 * a point up. The dispatcher's cases and the public check of valid numbers must agree.
 */
#include "editor/widgets/glyphs.h"

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace editor {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

/// The square that a figure is drawn in, and its pen.
struct Figure {
  // A reference, so a figure must not outlive the canvas it was made for; here it lives for one
  // draw call.
  ui::Canvas& canvas;
  // The corners, the side and the centre are stored separately and must agree: s is x1 - x0, and
  // cx, cy is the middle. The routines mix them freely.
  float x0, y0, x1, y1, s, cx, cy;
  ui::Color ink;

  // Maps 0..1 to the width less one unit at each side, which leaves room for the pen's thickness.
  // With x0 = 10 and s = 14, t = 0 gives 11 and t = 1 gives 23.
  float X(float t) const { return x0 + 1 + t * (s - 2); }

  void Line(float ax, float ay, float bx, float by, float width = 1.2f) const {
    canvas.Line({ax, ay}, {bx, by}, ink, ui::Pen::Round(width));
  }
  /// y of t over `steps` equal steps, x from `X` unless given.
  void Curve(int steps, const std::function<float(float)>& y, float width = 1.2f,
             const std::function<float(float)>& x = {}) const {
    // Samples both ends, so there are steps + 1 points joined by straight lines. The step count
    // must be above zero because it is the divisor. Features narrower than one step can be
    // flattened or missed.
    std::vector<ui::Point> points;
    for (int i = 0; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      points.push_back({x ? x(t) : X(t), y(t)});
    }
    canvas.Polyline(points, ink, ui::Pen::Round(width));
  }
  void Polyline(std::initializer_list<ui::Point> points, float width = 1.2f) const {
    canvas.Polyline(std::vector<ui::Point>(points), ink, ui::Pen::Round(width));
  }
  void Dot(float x, float y, float radius = 1.1f) const { canvas.FillCircle({x, y}, radius, ink); }
  void Ring(float x, float y, float radius, float width = 1.1f) const {
    canvas.StrokeCircle({x, y}, radius, ink, ui::Pen(width));
  }
  void Text(std::string_view text, float size, const ui::Rect& box, ui::Align align = ui::Align::Centre) const {
    canvas.Text(text, box, {.size = size, .color = ink, .align = align, .fixedSize = true});
  }
  // The box is two units wider on each side than the square, which gives strings of several
  // characters such as "369" more room.
  void Centred(std::string_view text, float size) const { Text(text, size, {x0 - 2, y0, x1 + 2, y1}); }
  ui::Rect Box() const { return {x0, y0, x1, y1}; }
};

// Eases 0..1 to 0..1 with no slope at either end, so pieces joined at their knots have no corner.
// For example, 0.25 gives 2.5 * 0.0625 = 0.156.
float Smooth(float f) { return (3 - 2 * f) * f * f; }

/// Period 4: 0 at 0, 1 at 1, -1 at 3.
float TriangleWave(float x) {
  // The shift by one puts the lowest point at u = 0. fmod keeps the sign of its input, so negative
  // values need the extra period: x = -2.2 gives -1.2, then 2.8, and the result is 0.2.
  float u = std::fmod(x + 1, 4.0f);
  if (u < 0) u += 4;
  return u < 2 ? u - 1 : 3 - u;
}

// Returns a y position, not a level. DrawSampleDots calls it with the amplitude of its curve so
// that its dots follow the same wave.
float Sine(const Figure& f, float t, float amplitude, float cycles = 1) {
  return f.cy - std::sin(2 * kPi * cycles * t) * amplitude * f.s;
}

// ---- Waves and LFO shapes

void DrawSine(const Figure& f, int steps, float amplitude) {
  // Uses the whole width from x0 to x1 instead of the inset of X. Anything placed on this curve
  // must compute x in the same way.
  f.Curve(
      steps, [&](float t) { return Sine(f, t, amplitude); }, 1.2f, [&](float t) { return f.x0 + t * f.s; });
}

void DrawTriangle(const Figure& f) {
  const float h = 0.32f * f.s;
  f.Polyline({{f.x0 + 1, f.cy}, {f.X(0.25f), f.cy - h}, {f.X(0.75f), f.cy + h}, {f.x1 - 1, f.cy}});
}

void DrawSaw(const Figure& f, bool rising) {
  // A negative h mirrors the shape vertically, so one list of points serves both directions.
  // Rising starts low, climbs to the top and drops back; falling does the opposite.
  const float h = 0.32f * f.s * (rising ? 1 : -1);
  f.Polyline({{f.x0 + 1, f.cy + h}, {f.x1 - 2, f.cy - h}, {f.x1 - 2, f.cy + h}, {f.x1 - 1, f.cy + h}});
}

void DrawSquare(const Figure& f, float duty = 0.5f) {
  // The duty is the share of the inset width spent at the high level: 0.25 puts the falling edge a
  // quarter of the way across. Both outer ends get a vertical edge as well.
  const float h = 0.3f * f.s, split = f.X(duty);
  f.Polyline({{f.x0 + 1, f.cy + h},
              {f.x0 + 1, f.cy - h},
              {split, f.cy - h},
              {split, f.cy + h},
              {f.x1 - 1, f.cy + h},
              {f.x1 - 1, f.cy - h}});
}

// Level 1 lies 0.32 of the side above the centre and negative levels lie below it. An empty list
// makes no points, and the division by the count is then never reached.
void DrawSteps(const Figure& f, std::initializer_list<float> levels) {
  std::vector<ui::Point> points;
  const float count = static_cast<float>(levels.size());
  int i = 0;
  for (const float level : levels) {
    const float y = f.cy - level * 0.32f * f.s;
    // Two points per level make the flat part. The next level starts at the same x, so the
    // polyline draws the vertical jump by itself.
    points.push_back({f.X(static_cast<float>(i) / count), y});
    points.push_back({f.X(static_cast<float>(i + 1) / count), y});
    ++i;
  }
  f.canvas.Polyline(points, f.ink, ui::Pen::Round(1.2f));
}

void DrawSmoothRandom(const Figure& f) {
  constexpr float q[] = {0.1f, -0.26f, 0.22f, -0.08f, 0.28f};
  f.Curve(
      16,
      [&](float t) {
        // At t = 1 the floor gives 4, which would read q[5], past the end. Capping at 3 gives u =
        // 1 instead, so the curve ends exactly on q[4].
        const int i = std::min(static_cast<int>(std::floor(4 * t)), 3);
        const float u = 4 * t - static_cast<float>(i);
        return f.cy + (q[i] + Smooth(u) * (q[i + 1] - q[i])) * f.s;
      },
      1.3f);
}

void DrawCustomShape(const Figure& f) {
  // A hand-drawn curve with its points.
  constexpr float p[] = {0.2f, -0.3f, 0.1f, 0.28f};
  const auto y = [&](float t) {
    const int i = std::min(static_cast<int>(3 * t), 2);
    // Neighbours of the current segment, with the end points repeated where there is no neighbour.
    // For the first segment b and c are both p[0]; for the last, d and e are both p[3].
    const float b = p[std::max(i - 1, 0)], c = p[i], d = p[std::min(i + 1, 3)], e = p[std::min(i + 2, 3)];
    const float u = 3 * t - static_cast<float>(i);
    // A Catmull-Rom cubic: it passes through c at u = 0 and d at u = 1, which is why the dots
    // drawn below sit on the line. Positive values of p lie below the centre.
    return f.cy +
           ((((3 * c - b - 3 * d + e) * 0.5f * u + (2 * b - 5 * c + 4 * d - e) * 0.5f) * u + (d - b) * 0.5f) * u + c) *
               f.s;
  };
  f.Curve(15, y);
  for (int i = 0; i < 4; ++i) f.Dot(f.X(static_cast<float>(i) / 3), y(static_cast<float>(i) / 3), 1.2f);
}

// ---- Shapers and warps

void DrawFlat(const Figure& f) {
  f.Line(f.x0 + 1, f.cy, f.x1 - 1, f.cy);
  f.Line(f.x0 + 1, f.cy - 0.3f * f.s, f.x0 + 1, f.cy + 0.3f * f.s, 1);
}

void DrawClip(const Figure& f) {
  // The sine reaches 0.5 but is cut at 0.26, so the tops are flat wherever the sine exceeds 0.52.
  f.Curve(14, [&](float t) { return f.cy - std::clamp(std::sin(2 * kPi * t) * 0.5f, -0.26f, 0.26f) * f.s; });
}

void DrawFold(const Figure& f) {
  // The sine is driven to 2.2, beyond the triangle's turning point at 1, so crests fold back: the
  // peak input 2.2 comes out as -0.2.
  f.Curve(16, [&](float t) { return f.cy - TriangleWave(std::sin(2 * kPi * t) * 2.2f) * 0.3f * f.s; });
}

void DrawCrushedSine(const Figure& f) {
  std::vector<ui::Point> points;
  constexpr int kSteps = 7;
  for (int i = 0; i < kSteps; ++i) {
    // Samples the middle of each of the seven steps and then rounds to halves. The first step has
    // t = 0.071 and a sine of 0.434; doubled and rounded that is 1, so it is drawn at level 0.5.
    const float t = (static_cast<float>(i) + 0.5f) / kSteps;
    const float y = f.cy - std::round(std::sin(2 * kPi * t) * 2) / 2 * 0.32f * f.s;
    points.push_back({f.X(static_cast<float>(i) / kSteps), y});
    points.push_back({f.X(static_cast<float>(i + 1) / kSteps), y});
  }
  f.canvas.Polyline(points, f.ink, ui::Pen::Round(1.2f));
}

void DrawFm(const Figure& f) {
  f.Curve(
      16, [&](float t) { return f.cy - std::sin(2 * kPi * t + 2.2f * std::sin(4 * kPi * t)) * 0.3f * f.s; }, 1.1f);
}

void DrawPhaseDistortion(const Figure& f) {
  f.Curve(14, [&](float t) {
    // The first 30% of the width runs through half of the cycle and the other 70% through the
    // rest. Both branches meet at 0.5 when t = 0.3, so the line has no jump; t = 0.65 maps to
    // 0.75.
    const float warped = t < 0.3f ? t / 0.3f * 0.5f : 0.5f + (t - 0.3f) / 0.7f * 0.5f;
    return f.cy - std::sin(2 * kPi * warped) * 0.32f * f.s;
  });
}

void DrawHardSync(const Figure& f) {
  const float h = 0.3f * f.s;
  const float a = f.X(0), b = f.X(0.5f), c = f.X(1);
  // Each half of the width holds one climb up to 70% of its length, a drop to the bottom and a
  // short second climb cut off at the centre. The next line repeats it from b, where the restart
  // leaves a gap in height.
  f.Polyline({{a, f.cy + h}, {a + (b - a) * 0.7f, f.cy - h * 0.5f}, {a + (b - a) * 0.7f, f.cy + h}, {b, f.cy}});
  f.Polyline({{b, f.cy + h}, {b + (c - b) * 0.7f, f.cy - h * 0.5f}, {b + (c - b) * 0.7f, f.cy + h}, {c, f.cy}});
}

void DrawBend(const Figure& f) {
  // The power delays the early part of the cycle: the middle crossing moves from t = 0.5 to about
  // 0.68.
  f.Curve(14, [&](float t) { return f.cy - std::sin(2 * kPi * std::pow(t, 1.8f)) * 0.32f * f.s; });
}

void DrawSaturation(const Figure& f) {
  f.Curve(
      14, [&](float t) { return f.cy - std::tanh((t - 0.5f) * 5) * 0.34f * f.s; }, 1.3f);
  f.Line(f.x0 + 1, f.cy, f.x1 - 1, f.cy, 0.6f);
}

void DrawCompressorKnee(const Figure& f) {
  const float bottom = f.y1 - 1, knee = f.X(0.55f);
  f.Polyline({{f.x0 + 1, bottom}, {knee, f.cy - 0.1f * f.s}, {f.x1 - 1, f.cy - 0.28f * f.s}}, 1.3f);
  // A thin straight diagonal from the same starting corner, against which the bend of the heavier
  // line can be seen.
  f.Line(f.x0 + 1, bottom, f.x1 - 1, f.y0 + 1, 0.6f);
}

void DrawEchoTaps(const Figure& f) {
  for (int i = 0; i < 4; ++i) {
    const float x = f.X(0.08f + 0.28f * static_cast<float>(i));
    // Each bar is 0.14 of the side shorter than the one before: 0.62, 0.48, 0.34 and 0.20.
    const float h = (0.62f - 0.14f * static_cast<float>(i)) * f.s;
    f.Line(x, f.y1 - 1, x, f.y1 - 1 - h, 1.4f);
  }
}

void DrawPhaserNotches(const Figure& f) {
  f.Curve(16, [&](float t) {
    // The absolute value is needed because a negative base with a fractional power gives NaN. The
    // cosine is zero at 1/6, 1/2 and 5/6; only the middle one falls on a sample of the 16 steps,
    // so the outer dips come out shallower.
    const float notch = std::pow(std::abs(std::cos(3 * kPi * t)), 0.6f);
    return f.cy - 0.28f * f.s + (1 - notch) * 0.5f * f.s;
  });
}

void DrawArpeggio(const Figure& f) {
  for (int i = 0; i < 4; ++i) {
    const float x = f.X(0.1f + 0.27f * static_cast<float>(i));
    const float y = f.cy + 0.3f * f.s - 0.2f * f.s * static_cast<float>(i);
    f.Line(x - 1.2f, y, x + 1.2f, y, 1.6f);
  }
  f.Line(f.X(0.1f), f.cy + 0.3f * f.s, f.X(0.91f), f.cy - 0.3f * f.s, 0.6f);
}

void DrawChordNotes(const Figure& f) {
  // The middle dot is shifted sideways by 1.2, and the three heights are 0.3 of the side apart.
  for (int i = 0; i < 3; ++i) f.Dot(f.cx - 0.5f + (i == 1 ? 1.2f : 0), f.cy + 0.3f * f.s - 0.3f * f.s * i, 1.3f);
  f.Line(f.cx + 1.8f, f.cy + 0.3f * f.s, f.cx + 1.8f, f.y0, 0.9f);
}

void DrawVowel(const Figure& f) {
  f.Curve(16, [&](float t) {
    // Two bell-shaped humps centred at 0.3 and 0.7 of the width, the second one lower.
    const float u = (t - 0.3f) * 7, v = (t - 0.7f) * 7;
    return f.cy + 0.3f * f.s - (std::exp(-u * u) * 0.55f + std::exp(-v * v) * 0.4f) * f.s;
  });
}

void DrawNoise(const Figure& f) {
  constexpr float kLevels[] = {0.1f, -0.3f, 0.25f, -0.05f, 0.32f, -0.22f, 0.05f, -0.34f, 0.2f, -0.12f, 0.28f, 0.0f};
  // The 11 steps must stay one fewer than the 12 levels, so that each sample hits one entry.
  // Rounding recovers the index even when i / 11 * 11 lands just below a whole number, where a
  // plain cast would take the previous entry.
  f.Curve(
      11, [&](float t) { return f.cy - kLevels[static_cast<int>(std::lround(t * 11))] * f.s; }, 1.0f);
}

void DrawRandomDots(const Figure& f) {
  constexpr float kPoints[][2] = {{0.1f, 0.3f}, {0.35f, -0.25f}, {0.6f, 0.1f}, {0.85f, -0.3f}, {0.5f, 0.35f}};
  for (const auto& p : kPoints) f.Dot(f.X(p[0]), f.cy - p[1] * f.s, 1.1f);
}

void DrawSpectrumBars(const Figure& f) {
  constexpr float kHeights[] = {0.35f, 0.6f, 0.45f, 0.7f, 0.3f};
  for (int i = 0; i < 5; ++i) {
    const float x = f.X(0.1f + 0.2f * static_cast<float>(i));
    f.Line(x, f.y1 - 1, x, f.y1 - 1 - kHeights[i] * f.s, 1.4f);
  }
}

// ---- Filters

void DrawResponse(const Figure& f, const std::function<float(float)>& y) { f.Curve(14, y, 1.4f); }

// Flat up to 0.55, then falling as a parabola until the drop is capped at 0.62 of the side, at
// about t = 0.88. Without the cap, the drop at t = 1 would be 1.17 sides and leave the square.
float LowPass(const Figure& f, float t) {
  const float u = t > 0.55f ? (t - 0.55f) * 6 : 0;
  return f.cy - 0.26f * f.s + std::min(0.32f * f.s * u * u / 2, 0.62f * f.s);
}

// The mirror image of LowPass: its bend is at 0.45, which is 1 - 0.55, with the same curve and
// cap.
float HighPass(const Figure& f, float t) {
  const float u = t < 0.45f ? (0.45f - t) * 6 : 0;
  return f.cy - 0.26f * f.s + std::min(0.32f * f.s * u * u / 2, 0.62f * f.s);
}

void DrawResonantLowPass(const Figure& f, float peak, float width) {
  DrawResponse(f, [&](float t) {
    // The hump is centred on the bend of LowPass, so both 0.55 values must move together. A
    // smaller width is sharper, but samples are 1/14 apart: at width 0.05 the peak rests mainly on
    // the sample at 0.571, which reaches about 0.83 of its height.
    const float u = (t - 0.55f) / width;
    return LowPass(f, t) - std::exp(-u * u) * peak * f.s;
  });
}

void DrawSlope(const Figure& f, float steepness) {
  DrawResponse(f, [&](float t) {
    const float u = t > 0.35f ? (t - 0.35f) : 0;
    // A straight fall from 0.35 on. Steepness 0.7 ends 0.455 of the side down and never meets the
    // cap, while 1.6 meets it at t = 0.725 and runs flat from there.
    return f.cy - 0.28f * f.s + std::min(u * steepness * f.s, 0.6f * f.s);
  });
}

void DrawComb(const Figure& f) {
  // Peaks lie at 0, 0.4 and 0.8 and the valleys at 0.2, 0.6 and 1. Cubing the cosine narrows the
  // peaks and widens the valleys.
  f.Curve(
      16, [&](float t) { return f.cy + 0.3f * f.s - std::pow(std::abs(std::cos(2.5f * kPi * t)), 3.0f) * 0.6f * f.s; },
      1.3f);
}

void DrawDiode(const Figure& f) {
  const float h = 0.3f * f.s;
  // The faint fill goes first so that the full-strength outline stays on top of it.
  f.canvas.FillTriangle({f.cx - h, f.cy - h}, {f.cx - h, f.cy + h}, {f.cx + h * 0.8f, f.cy}, f.ink.Faded(0.35f));
  f.Polyline({{f.cx - h, f.cy - h}, {f.cx - h, f.cy + h}, {f.cx + h * 0.8f, f.cy}, {f.cx - h, f.cy - h}}, 1.1f);
  f.Line(f.cx + h * 0.8f, f.cy - h, f.cx + h * 0.8f, f.cy + h, 1.3f);
  f.Line(f.x0, f.cy, f.cx - h, f.cy, 1.0f);
  f.Line(f.cx + h * 0.8f, f.cy, f.x1, f.cy, 1.0f);
}

void DrawDoubleLowPass(const Figure& f) {
  DrawResponse(f, [&](float t) { return LowPass(f, t) - 0.12f * f.s; });
  f.Curve(
      14,
      [&](float t) {
        // The second, thinner curve bends earlier, at 0.45, and sits lower, so the two lines
        // remain distinct.
        const float u = t > 0.45f ? (t - 0.45f) * 6 : 0;
        return f.cy + 0.08f * f.s + std::min(0.32f * f.s * u * u / 2, 0.3f * f.s);
      },
      0.9f);
}

void DrawScream(const Figure& f) {
  f.Curve(
      16,
      [&](float t) {
        const float u = (t - 0.6f) * 9;
        // Adds a hump at 0.6, a straight fall that starts there, and a ripple of 0.03 of the side
        // with a little over six cycles across the width.
        return f.cy + 0.1f * f.s - std::exp(-u * u) * 0.5f * f.s + (t > 0.6f ? (t - 0.6f) * 1.2f * f.s : 0) +
               std::sin(t * 40) * 0.03f * f.s;
      },
      1.3f);
}

void DrawPeak(const Figure& f) {
  DrawResponse(f, [&](float t) {
    const float u = (t - 0.5f) * 4;
    return f.cy + 0.15f * f.s - std::exp(-u * u) * 0.42f * f.s;
  });
}

void DrawAllPass(const Figure& f) {
  // The heavy line is level and the thin one below it is an S-shaped change: an all-pass filter
  // leaves the level alone and shifts the phase.
  f.Line(f.x0 + 1, f.cy - 0.18f * f.s, f.x1 - 1, f.cy - 0.18f * f.s, 1.3f);
  f.Curve(
      14, [&](float t) { return f.cy + 0.2f * f.s - std::tanh((t - 0.5f) * 6) * 0.14f * f.s; }, 0.9f);
}

void DrawMorph(const Figure& f) {
  f.Curve(14, [&](float t) {
    const float sine = std::sin(2 * kPi * t);
    const float square = sine >= 0 ? 1.0f : -1.0f;
    // The position is also the blend: pure sine at the left, square at the right. At t = 0.43 the
    // sine is 0.43 and the square is 1, which gives about 0.68.
    return f.cy - (sine + (square - sine) * t) * 0.3f * f.s;
  });
}

// ---- Number series and signs

void DrawFibonacci(const Figure& f, int variant) {
  // A golden spiral: quarter arcs whose radii grow by the golden ratio.
  const float sign = variant == 2 ? -1.0f : 1.0f;
  std::vector<ui::Point> points;
  for (int i = 0; i <= 28; ++i) {
    // Runs over 3.2 pi, or 1.6 turns, in 28 steps.
    const float a = static_cast<float>(i) / 28 * 3.2f * kPi;
    // The radius starts at 0.05 of the side and grows by 1.618 per quarter turn, to 0.13 after two
    // quarters. It would pass the side itself by the end, so the next step caps it at half the
    // side; from point 21 on, the line follows that circle.
    const float r = 0.5f * std::pow(1.618f, a / (kPi / 2)) * f.s / 10;
    points.push_back(
        {f.cx + sign * std::cos(a) * std::min(r, 0.5f * f.s), f.cy - std::sin(a) * std::min(r, 0.5f * f.s)});
  }
  f.canvas.Polyline(points, f.ink, ui::Pen::Round(1.1f));
  // Variant 1 adds a small plus in the top right corner, and variant 2 only mirrors the spiral
  // through the sign above. Other values draw it plain.
  if (variant == 1) {
    f.Line(f.x1 - 3.2f, f.y0 + 1.6f, f.x1, f.y0 + 1.6f, 1.0f);
    f.Line(f.x1 - 1.6f, f.y0, f.x1 - 1.6f, f.y0 + 3.2f, 1.0f);
  }
}

void DrawPhi(const Figure& f, bool power) {
  if (!power) return f.Centred("\u03C6", 1.15f * f.s);
  f.Text("\u03C6", 1.05f * f.s, {f.x0 - 1, f.y0, f.cx + 2, f.y1}, ui::Align::Left);
  f.Text("n", 0.62f * f.s, {f.cx, f.y0 - 1, f.x1 + 1, f.cy}, ui::Align::Right);
}

void DrawPi(const Figure& f, bool digits) {
  if (!digits) return f.Centred("\u03C0", 1.15f * f.s);
  f.Text("\u03C0", 1.0f * f.s, {f.x0 - 1, f.y0, f.cx + 2, f.y1}, ui::Align::Left);
  f.Text("14", 0.6f * f.s, {f.cx - 1, f.cy - 1, f.x1 + 2, f.y1 + 1}, ui::Align::Right);
}

void DrawTesla(const Figure& f, bool plus) {
  // Three points of a triangle: 3, 6 and 9.
  const float r = 0.42f * f.s;
  std::array<ui::Point, 3> corners;
  for (int i = 0; i < 3; ++i) corners[i] = ui::OnCircle({f.cx, f.cy + 0.5f}, r, -kPi / 2 + 2 * kPi / 3 * i);
  // The first corner is repeated at the end to close the outline, since a polyline does not close
  // itself.
  f.Polyline({corners[0], corners[1], corners[2], corners[0]}, 1.0f);
  for (const ui::Point& corner : corners) f.Dot(corner.x, corner.y, 1.2f);
  if (plus) {
    f.Line(f.cx - 1.4f, f.cy + 1, f.cx + 1.4f, f.cy + 1, 1.0f);
    f.Line(f.cx, f.cy - 0.4f, f.cx, f.cy + 2.4f, 1.0f);
  }
}

void DrawRoot(const Figure& f, std::string_view digit) {
  f.Text("\u221A", 1.05f * f.s, {f.x0 - 1, f.y0, f.cx + 3, f.y1}, ui::Align::Left);
  f.Text(digit, 0.72f * 1.05f * f.s, {f.cx, f.y0 + 0.5f, f.x1 + 1, f.y1}, ui::Align::Right);
}

void DrawTicks(const Figure& f, std::initializer_list<float> positions) {
  for (const float p : positions) f.Line(f.X(p), f.cy - 0.28f * f.s, f.X(p), f.cy + 0.28f * f.s, 1.1f);
}

// ---- Voices, notes and stacks

void DrawStackDots(const Figure& f, std::initializer_list<float> heights) {
  const float count = static_cast<float>(heights.size());
  int i = 0;
  for (const float h : heights) {
    // A single dot goes in the centre, because the spacing formula would divide zero by zero.
    // Three dots land at 0.15, 0.5 and 0.85 of the width.
    const float x = count == 1 ? f.cx : f.X(0.15f + 0.7f * static_cast<float>(i) / (count - 1));
    // Height 0 is 0.32 of the side below the centre and height 1 the same distance above it.
    f.Dot(x, f.cy + 0.32f * f.s - h * 0.64f * f.s, 1.3f);
    ++i;
  }
}

void DrawHarmonics(const Figure& f) {
  for (int i = 0; i < 5; ++i) {
    const float x = f.X(0.1f + 0.2f * static_cast<float>(i));
    f.Line(x, f.y1 - 1, x, f.y1 - 1 - 0.7f * f.s / static_cast<float>(i + 1), 1.4f);
  }
}

void DrawVoiceLines(const Figure& f, int lines) {
  for (int i = 0; i < lines; ++i) {
    // Subtracting half of lines - 1 keeps the group centred: three lines sit at -0.3, 0 and 0.3 of
    // the side, and one line sits at 0.
    const float y = f.cy + (static_cast<float>(i) - (lines - 1) / 2.0f) * 0.3f * f.s;
    f.Line(f.x0 + 1, y, f.x1 - 1, y, 1.2f);
  }
}

void DrawLegato(const Figure& f) {
  f.Dot(f.X(0.15f), f.cy + 0.2f * f.s, 1.4f);
  f.Dot(f.X(0.85f), f.cy - 0.1f * f.s, 1.4f);
  f.Curve(
      12, [&](float t) { return f.cy - 0.05f * f.s - std::sin(kPi * t) * 0.28f * f.s; }, 1.0f);
}

void DrawArrow(const Figure& f, bool up, bool toEdge) {
  // The value of dir points from the tip back towards the tail, so the same head formula opens
  // downwards for an up arrow and upwards for a down arrow.
  const float tip = up ? f.y0 + 0.5f : f.y1 - 0.5f, tail = up ? f.y1 - 1 : f.y0 + 1, dir = up ? 1.0f : -1.0f;
  f.Line(f.cx, tail, f.cx, tip, 1.2f);
  f.Polyline({{f.cx - 2.5f, tip + dir * 2.5f}, {f.cx, tip}, {f.cx + 2.5f, tip + dir * 2.5f}});
  // The half unit undoes the inset of the tip, so the bar lies exactly on y0 or y1.
  if (toEdge) f.Line(f.x0 + 1, tip - dir * 0.5f, f.x1 - 1, tip - dir * 0.5f, 1.0f);
}

void DrawClock(const Figure& f, bool newest) {
  f.Ring(f.cx, f.cy, 0.45f * f.s);
  f.Line(f.cx, f.cy, f.cx, f.cy - 0.32f * f.s, 1.0f);
  f.Line(f.cx, f.cy, f.cx + (newest ? 0.26f : -0.26f) * f.s, f.cy, 1.0f);
}

void DrawCycle(const Figure& f) {
  const float r = 0.42f * f.s;
  f.canvas.StrokeArc({f.cx, f.cy}, r, -kPi * 0.4f, kPi * 1.3f, f.ink, ui::Pen::Round(1.2f));
  // The tip of the arrowhead uses the same 1.3 pi as the arc call above; change both together or
  // the head comes off the arc.
  const ui::Point end = ui::OnCircle({f.cx, f.cy}, r, kPi * 1.3f);
  f.Polyline({{end.x - 2.4f, end.y - 0.4f}, end, {end.x + 0.4f, end.y - 2.6f}});
}

void DrawSampleDots(const Figure& f, int count) {
  DrawSine(f, 14, 0.3f);
  for (int i = 0; i < count; ++i) {
    // Dots sit in the middle of equal slices: four of them at 0.125, 0.375, 0.625 and 0.875. Their
    // x formula and amplitude match the DrawSine call above, and more than six dots are drawn
    // smaller to keep them apart.
    const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
    f.Dot(f.x0 + t * f.s, Sine(f, t, 0.3f), count > 6 ? 0.8f : 1.1f);
  }
}

void DrawInterpolation(const Figure& f, bool cubic) {
  constexpr float kLevels[] = {0.1f, -0.3f, 0.25f, -0.1f};
  if (cubic)
    f.Curve(15, [&](float t) {
      const float x = t * 3;
      // At t = 1 the position is 3, so the index is capped at 2 and u becomes 1; the curve then
      // ends on the last level without reading past the array.
      const int i = std::min(static_cast<int>(x), 2);
      const float u = x - static_cast<float>(i);
      return f.cy + (kLevels[i] + Smooth(u) * (kLevels[i + 1] - kLevels[i])) * f.s;
    });
  else
    f.Polyline({{f.X(0), f.cy + kLevels[0] * f.s},
                {f.X(1 / 3.0f), f.cy + kLevels[1] * f.s},
                {f.X(2 / 3.0f), f.cy + kLevels[2] * f.s},
                {f.X(1), f.cy + kLevels[3] * f.s}});
  for (int i = 0; i < 4; ++i) f.Dot(f.X(static_cast<float>(i) / 3), f.cy + kLevels[i] * f.s, 1.1f);
}

// ---- The audio input

void DrawMicrophone(const Figure& f, bool crossed) {
  const float w = 0.2f * f.s, h = 0.3f * f.s;
  f.canvas.StrokeRoundRect({f.cx - w, f.cy - h - 1, f.cx + w, f.cy + 0.1f * f.s}, w, f.ink, ui::Pen(1.1f));
  f.canvas.StrokeArc({f.cx, f.cy}, 0.32f * f.s, 0, kPi, f.ink, ui::Pen(1.0f));
  f.Line(f.cx, f.cy + 0.32f * f.s, f.cx, f.y1, 1.0f);
  if (crossed) f.Line(f.x0, f.y1, f.x1, f.y0, 1.2f);
}

void DrawMix(const Figure& f) {
  f.Curve(
      12, [&](float t) { return f.cy - 0.16f * f.s - std::sin(2 * kPi * t) * 0.14f * f.s; }, 1.0f);
  f.Curve(
      12, [&](float t) { return f.cy + 0.16f * f.s - std::sin(4 * kPi * t) * 0.12f * f.s; }, 1.0f);
}

void DrawInto(const Figure& f, bool fromOutside) {
  // An arrow into a box: the signal replaces or comes from the outside.
  const float edge = f.cx + 0.05f * f.s;
  f.canvas.StrokeRect({edge, f.cy - 0.32f * f.s, f.x1, f.cy + 0.32f * f.s}, f.ink, ui::Pen(1.0f));
  // The outside variant only starts the shaft two units further left, beyond the edge of the
  // square.
  const float from = fromOutside ? f.x0 - 1 : f.x0 + 1;
  f.Line(from, f.cy, edge + 0.22f * f.s, f.cy, 1.2f);
  f.Polyline({{edge + 0.1f * f.s, f.cy - 2.2f}, {edge + 0.22f * f.s, f.cy}, {edge + 0.1f * f.s, f.cy + 2.2f}});
}

void DrawPitchTrack(const Figure& f) {
  f.Curve(
      12, [&](float t) { return f.cy + 0.05f * f.s - std::sin(3 * kPi * t) * 0.14f * f.s; }, 0.9f);
  DrawSteps(f, {-0.4f, 0.2f, 0.7f, 0.2f});
}

void DrawPentagon(const Figure& f) {
  std::vector<ui::Point> points;
  // Six points for five corners: the last repeats the first and closes the shape.
  for (int i = 0; i <= 5; ++i)
    points.push_back(ui::OnCircle({f.cx, f.cy + 0.5f}, 0.46f * f.s, -kPi / 2 + 2 * kPi / 5 * i));
  f.canvas.Polyline(points, f.ink, ui::Pen::Round(1.1f));
}

void DrawNote(const Figure& f) {
  f.canvas.FillEllipse(ui::Rect::Around({f.cx - 1.2f, f.cy + 0.28f * f.s}, 0.36f * f.s, 0.26f * f.s), f.ink);
  f.Line(f.cx - 1.2f + 0.17f * f.s, f.cy + 0.26f * f.s, f.cx - 1.2f + 0.17f * f.s, f.y0, 1.0f);
  f.Line(f.cx - 1.2f + 0.17f * f.s, f.y0, f.cx + 0.4f * f.s, f.y0 + 0.22f * f.s, 1.0f);
}

// ---- Figures of no list

void DrawRamp(const Figure& f) {
  // A soft ramp: flat near the top, then falling away.
  f.Curve(14, [&](float t) {
    const float u = (t - 0.45f) * 5;
    // Flat until 0.45, then a parabola. The drop is capped on the next line at 0.55 of the side,
    // which it reaches near t = 0.83.
    const float v = f.s * (u > 0 ? u * u * 0.5f : 0) * 0.3f;
    return f.cy - 0.28f * f.s + std::min(v, f.s * 0.55f);
  });
}

void DrawBump(const Figure& f) {
  f.Curve(14, [&](float t) {
    const float u = (t - 0.4f) * 5;
    return f.cy + f.s * (0.1f - std::exp(-u * u) * 0.42f + (t > 0.45f ? (t - 0.45f) * 0.9f : 0)) - 0.05f * f.s;
  });
}

void DrawDecay(const Figure& f) {
  f.Curve(14, [&](float t) { return f.cy + 0.3f * f.s - std::exp(-4 * t) * 0.6f * f.s; });
}

void DrawDotGrid(const Figure& f, int rows) {
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < 3; ++c)
      f.Dot(f.X(0.2f + 0.3f * c), f.cy + (static_cast<float>(r) - (rows - 1) / 2.0f) * 0.32f * f.s, 0.9f);
}

// The numbers are the caller's item kinds, so renumbering a case changes which picture an item
// gets. Several kinds share one picture on purpose of the mapping, such as 13 and 71. A new case
// must also be added to GlyphHasFigure, or DrawItemGlyph returns before it gets here.
void DrawFigure(const Figure& f, int kind) {
  switch (kind) {
    case 1: return DrawSine(f, 12, 0.35f);
    case 2: return DrawSaturation(f);
    case 3: return DrawVowel(f);
    case 4: return DrawCompressorKnee(f);
    case 5: return DrawHardSync(f);
    case 6: return DrawBend(f);
    case 7: return DrawArpeggio(f);
    case 8: return DrawChordNotes(f);
    case 9: return DrawRamp(f);
    case 10: return DrawDecay(f);
    case 11: return DrawNoise(f);
    case 12: return DrawSquare(f, 0.25f);
    case 13: return DrawTriangle(f);
    case 14: return DrawSaw(f, true);
    case 15: return DrawSquare(f);
    case 16: return DrawSteps(f, {0.2f, -0.6f, 0.9f, -0.2f, 0.5f});
    case 17: return DrawRandomDots(f);
    case 18: return DrawCrushedSine(f);
    case 19: return DrawSine(f, 14, 0.32f);
    case 20: return DrawBump(f);
    case 21: return DrawSpectrumBars(f);
    case 22: return DrawPhaseDistortion(f);
    case 23: return DrawFlat(f);
    case 24: return DrawClip(f);
    case 25: return DrawFold(f);
    case 26: return DrawCrushedSine(f);
    case 27: return DrawFm(f);
    case 28: return DrawFibonacci(f, 0);
    case 29: return DrawPhi(f, false);
    case 30: return DrawPi(f, false);
    case 31: return DrawTesla(f, false);
    case 32: return DrawTicks(f, {0.05f, 0.3f, 0.55f, 0.8f});
    case 33: return DrawTicks(f, {0.0f, 0.15f, 0.85f, 1.0f});
    case 34: return DrawTicks(f, {0.1f, 0.25f, 0.5f, 0.85f});
    case 35: return f.Centred("L", 1.0f * f.s);
    case 36: return DrawPentagon(f);
    case 37: return DrawResponse(f, [&](float t) { return LowPass(f, t); });
    case 38: return DrawResponse(f, [&](float t) { return HighPass(f, t); });
    case 39: return DrawSlope(f, 0.7f);
    case 40: return DrawSlope(f, 1.6f);
    case 41: return DrawStackDots(f, {0.5f});
    case 42: return DrawStackDots(f, {0.0f, 1.0f});
    case 43: return DrawStackDots(f, {0.0f, 0.58f, 1.0f});
    case 44: return DrawStackDots(f, {0.0f, 0.33f, 0.58f});
    case 45: return DrawStackDots(f, {0.0f, 0.25f, 0.58f});
    case 46: return DrawHarmonics(f);
    case 47: return DrawVoiceLines(f, 3);
    case 48: return DrawVoiceLines(f, 1);
    case 49: return DrawLegato(f);
    case 50: return DrawArrow(f, true, true);
    case 51: return DrawArrow(f, false, true);
    case 52: return DrawClock(f, true);
    case 53: return DrawClock(f, false);
    case 54: return DrawCycle(f);
    case 55: return DrawSampleDots(f, 4);
    case 56: return DrawSampleDots(f, 6);
    case 57: return DrawSampleDots(f, 9);
    case 58: return f.Centred("A", 1.0f * f.s);
    case 59: return DrawPhaserNotches(f);
    case 60: return DrawDotGrid(f, 2);
    case 61: return DrawDotGrid(f, 3);
    case 62: return DrawEchoTaps(f);
    case 63: return DrawInterpolation(f, false);
    case 64: return DrawInterpolation(f, true);
    case 65: return DrawCustomShape(f);
    case 66: return DrawMicrophone(f, true);
    case 67: return DrawMicrophone(f, false);
    case 68: return DrawSine(f, 10, 0.2f);
    case 69: return DrawSaw(f, false);
    case 70: return DrawSquare(f, 0.75f);
    case 71: return DrawTriangle(f);
    case 72: return DrawMix(f);
    case 73: return DrawInto(f, false);
    case 74: return DrawPitchTrack(f);
    case 75: return DrawFibonacci(f, 0);
    case 76: return f.Centred("369", 0.62f * f.s);
    case 77: return f.Centred("528", 0.62f * f.s);
    case 78: return f.Centred("432", 0.62f * f.s);
    case 79: return DrawInto(f, true);
    case 80: return DrawNote(f);
    case 81:
      return DrawResponse(f, [&](float t) {
        const float u = (t - 0.5f) * 3.4f;
        // A single hump in the middle, narrow enough to be near the base at both ends; kind 82
        // below is the inverse, a dip from a high line.
        return f.cy + 0.3f * f.s - std::exp(-u * u) * 0.58f * f.s;
      });
    case 82:
      return DrawResponse(f, [&](float t) {
        const float u = (t - 0.5f) * 3.8f;
        return f.cy - 0.24f * f.s + std::exp(-u * u) * 0.52f * f.s;
      });
    case 83: return DrawPeak(f);
    case 84: return DrawAllPass(f);
    case 85: return DrawSteps(f, {-0.8f, -0.3f, 0.2f, 0.7f});
    case 86: return DrawSaw(f, false);
    case 87: return DrawSmoothRandom(f);
    case 88: return DrawResonantLowPass(f, 0.22f, 0.08f);
    case 89: return DrawComb(f);
    case 90: return DrawVowel(f);
    case 91: return DrawDiode(f);
    case 92: return DrawDoubleLowPass(f);
    case 93:
      // Half a cosine period: the term in brackets goes from 0 to 2, so the line falls smoothly by
      // 0.48 of the side with level ends.
      return DrawResponse(f, [&](float t) { return f.cy - 0.22f * f.s + (1 - std::cos(kPi * t)) * 0.24f * f.s; });
    case 94: return DrawResonantLowPass(f, 0.42f, 0.05f);
    case 95: return DrawScream(f);
    case 100: return f.Centred("\u221A", 1.2f * f.s);
    case 101: return DrawMorph(f);
    case 110: return DrawFibonacci(f, 1);
    case 111: return DrawFibonacci(f, 2);
    case 112: return DrawPhi(f, true);
    case 113: return DrawTesla(f, true);
    case 114: return DrawPi(f, true);
    case 115: return DrawRoot(f, "2");
    case 116: return DrawRoot(f, "3");
    case 117: return DrawRoot(f, "5");
    default: return;
  }
}

}  // namespace

bool GlyphHasFigure(int kind) {
  // Mirrors the cases of DrawFigure, including its gaps at 96 to 99 and 102 to 109.
  return (kind >= 1 && kind <= 95) || kind == 100 || kind == 101 || (kind >= 110 && kind <= 117);
}

void DrawItemGlyph(ui::Canvas& canvas, const EditorContext& context, const ui::Rect& box, bool highlighted, int kind) {
  // Zero and negative kinds draw nothing at all, not even the ring, whereas an unknown positive
  // kind still gets an empty ring.
  if (kind <= 0) return;
  // The smaller side decides the radius, so the ring stays round in an oblong box: 24 by 20 gives
  // r = 10.
  const float m = std::min(box.Width(), box.Height()), r = m / 2;
  const ui::Point c = box.Centre();
  for (int i = 0; i < 2; ++i)
    canvas.StrokeCircle({c.x + 0.4f, c.y + 1 + 0.6f * i}, r + 0.5f * i, ui::Argb(i == 0 ? 45 : 25, 0, 0, 0),
                        ui::Pen(1.2f));
  canvas.StrokeCircle(c, r, highlighted ? ui::Argb(255, 150, 220, 255) : ui::Argb(220, 150, 170, 200), ui::Pen(1.2f));

  // An icon registered in the context takes precedence over the built-in figure of the same
  // number, and it can also serve numbers that have no figure.
  if (const auto icon = context.glyphIcons.find(kind); icon != context.glyphIcons.end()) {
    icon->second.Draw(canvas, ui::Rect::Around(c, 1.42f * r, 1.42f * r), highlighted ? 1.0f : 0.9f);
    return;
  }
  if (!GlyphHasFigure(kind)) return;
  // Half the diagonal of this square is about 0.95 r, so its corners stay just inside the ring.
  // With r = 10 the side is 13.5.
  const float s = 1.35f * r;
  // Values are matched to the members by position. The seven floats in the middle could be swapped
  // without a compile error, so keep them in the declared order.
  const Figure figure{
      canvas,      c.x - s / 2, c.y - s / 2,
      c.x + s / 2, c.y + s / 2, s,
      c.x,         c.y,         highlighted ? ui::Argb(255, 255, 255, 255) : ui::Argb(220, 210, 210, 210)};
  DrawFigure(figure, kind);
}

}  // namespace editor
