/*
 * Draws a seated figure with a column of switchable points and keeps its repaints small. The tone
 * switches belong to the owner and are reached through two callbacks; the widget keeps a copy,
 * shownOn_, of what it last marked for painting. Tick and a click both bring that copy up to date
 * through FollowSwitches, and Draw reads the copy rather than the callbacks. LayoutFor derives the
 * geometry afresh from the bounds, so painting, hit testing and dirty areas agree without a cached
 * layout.
 */
#include "editor/fxdisplays/chakra_figure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "ui/canvas.h"
#include "ui/path.h"

namespace editor {
namespace {

struct ChakraLook {
  std::string_view name;
  ui::Color colour;
};

constexpr std::array<ChakraLook, kNumChakraTones> kChakras = {{
    {"Earth", ui::Rgb(120, 70, 40)},
    {"Root", ui::Rgb(230, 60, 60)},
    {"Sacral", ui::Rgb(255, 140, 40)},
    {"Solar", ui::Rgb(255, 220, 60)},
    {"Heart", ui::Rgb(80, 220, 120)},
    {"H.Heart", ui::Rgb(255, 150, 200)},
    {"Throat", ui::Rgb(70, 180, 240)},
    {"3rdEye", ui::Rgb(80, 110, 240)},
    {"Crown", ui::Rgb(200, 120, 255)},
    {"Causal", ui::Rgb(240, 240, 255)},
    {"Soul*", ui::Rgb(255, 215, 100)},
    {"StarGate", ui::Rgb(220, 230, 255)},
}};

// Guards the table lookups below, and also tells a real hover from the -1 that means none.
bool IsTone(int tone) { return tone >= 0 && tone < kNumChakraTones; }

/// Each point's height between the top and the bottom of the figure, from the lowest tone up.
constexpr std::array<float, kNumChakraTones> kHeights = {0.97f, 0.88f, 0.80f, 0.72f, 0.64f, 0.56f,
                                                         0.48f, 0.40f, 0.32f, 0.22f, 0.12f, 0.03f};

/// Slow enough for a glow, and no burden while the tones sound.
constexpr int kPulsePeriodMs = 125;
constexpr float kPulseStep = 0.015f;

}  // namespace

std::string_view ChakraName(int tone) { return IsTone(tone) ? kChakras[static_cast<size_t>(tone)].name : ""; }

// The cast drops any fraction of a hertz, so the name strip shows whole numbers.
int ChakraFrequency(int tone) { return IsTone(tone) ? static_cast<int>(kChakraToneHz[static_cast<size_t>(tone)]) : 0; }

ui::Color ChakraColour(int tone) {
  return IsTone(tone) ? kChakras[static_cast<size_t>(tone)].colour : ui::Rgb(200, 200, 200);
}

ChakraFigure::ChakraFigure(EditorContext& context, const ui::Rect& bounds, Tones tones)
    : Widget(context, bounds), tones_(std::move(tones)) {
  // Takes the switches as they stand, so the first picture is right and the first tick marks only
  // what has changed since.
  for (int tone = 0; tone < kNumChakraTones; ++tone) shownOn_[static_cast<size_t>(tone)] = IsOn(tone);
}

ChakraFigure::Layout ChakraFigure::LayoutFor(const ui::Rect& b) {
  const float width = b.right - b.left, height = b.bottom - b.top;
  // For bounds 200 high starting at 0, the points' span runs from 16 to 196: the lowest tone sits
  // at 16 + 180 * 0.97 = 190.6 and the highest at 21.4.
  const float top = b.top + 0.08f * height, bottom = b.bottom - 0.02f * height;
  Layout layout;
  for (size_t i = 0; i < kHeights.size(); ++i)
    layout.points[i] = {b.left + width / 2, top + (bottom - top) * kHeights[i]};
  // The radius follows the width between two stops: 100 wide gives 5.5, below about 58 it stays at
  // 3.2 and above about 118 at 6.5. The head and seat below are measured in this radius.
  const float r = std::clamp(0.055f * width, 3.2f, 6.5f);
  layout.radius = r;
  layout.headTop = layout.points[8].y - 2.4f * r;
  layout.headRadius = 2.2f * r;
  layout.seat = layout.points[1].y + 1.5f * r;
  return layout;
}

int ChakraFigure::HitTest(ui::Point at) const {
  const Layout layout = LayoutFor(Bounds());
  // Four units beyond the nominal radius make small points easier to hit. Where two reaches
  // overlap, the loop returns the lower tone, since it stops at the first match.
  const float reach = layout.radius + 4;
  for (int i = 0; i < kNumChakraTones; ++i) {
    const ui::Point p = layout.points[static_cast<size_t>(i)];
    const float dx = at.x - p.x, dy = at.y - p.y;
    if (dx * dx + dy * dy <= reach * reach) return i;
  }
  return -1;
}

// Compares the owner's switches with the copy and marks just the points that differ, so calling it
// on each tick costs no repaint while nothing is switched.
void ChakraFigure::FollowSwitches() {
  for (int tone = 0; tone < kNumChakraTones; ++tone) {
    const bool on = IsOn(tone);
    if (shownOn_[static_cast<size_t>(tone)] == on) continue;
    shownOn_[static_cast<size_t>(tone)] = on;
    SetAreaDirty(PointArea(tone));
  }
}

int ChakraFigure::GlowAlpha(int tone, float phase, int ring) {
  // The sine is squeezed into 0.6..1, so a lit glow dims but does not go out; ring 3 swings
  // between about 61 and 102. The 0.4 per tone shifts neighbouring points against each other, so
  // the pulse travels along the spine.
  const float pulse = (std::sin(0.4f * tone + 2.5f * phase) * 0.5f + 0.5f) * 0.4f + 0.6f;
  return static_cast<int>(34 * ring * pulse);
}

ui::Rect ChakraFigure::PointArea(int tone) const {
  const Layout layout = LayoutFor(Bounds());
  // The widest glow ring, and a unit for its smoothed edge.
  const float reach = 1.3f * layout.radius + 3 * 2.6f + 1;
  // Around is given full width and height, hence twice the reach.
  return ui::Rect::Around(layout.points[static_cast<size_t>(tone)], 2 * reach, 2 * reach);
}

void ChakraFigure::Tick() {
  if (!IsVisible() || !tones_.enabled) return;
  // Comes before the tests for silence and for no lit points, so that a tone switched off still
  // loses its glow when nothing sounds.
  FollowSwitches();
  if (shownOn_.none() || !Context().Live().EngineAudible()) return;
  // Advances before the pacing test below, so the pulse keeps its speed however seldom the display
  // is allowed to repaint.
  phase_ += kPulseStep;
  // Wrapping keeps the phase small enough for a float to add the tiny step accurately.
  if (phase_ > 1000) phase_ -= 1000;
  if (!Context().Hooks().AnimTickDue(*this, kPulsePeriodMs)) return;
  // Only the glows of the points that are on pulse, each by whole steps of its opacity.
  const float before = std::exchange(shownPhase_, phase_);
  for (int tone = 0; tone < kNumChakraTones; ++tone) {
    if (!shownOn_[static_cast<size_t>(tone)]) continue;
    for (int ring = 1; ring <= 3; ++ring)
      if (GlowAlpha(tone, before, ring) != GlowAlpha(tone, shownPhase_, ring)) {
        // One changed ring is enough, because the area marked covers the whole point.
        SetAreaDirty(PointArea(tone));
        break;
      }
  }
}

void ChakraFigure::OnMouseDown(const ui::MouseEvent& event) {
  const int tone = HitTest(event.pos);
  if (tone < 0 || !tones_.set) return;
  // Asks for the opposite of the owner's current state, not of the drawn copy. FollowSwitches then
  // reads the state back, so the point shows what the owner made of the request.
  tones_.set(tone, !IsOn(tone));
  FollowSwitches();
}

// Called for the point left and the point entered alike; -1 for either is ignored. The strip
// marked at the top is a unit larger above and below than the band that Draw fills.
void ChakraFigure::MarkHover(int tone) {
  if (!IsTone(tone)) return;
  SetAreaDirty(PointArea(tone));
  const ui::Rect b = Bounds();
  SetAreaDirty({b.left, b.top + 2, b.right, b.top + 16});
}

void ChakraFigure::OnMouseOver(const ui::MouseEvent& event) {
  const int tone = HitTest(event.pos);
  // Moves within the same point, or across empty space, repaint nothing.
  if (const int before = std::exchange(hover_, tone); before != tone) {
    MarkHover(before);
    MarkHover(tone);
  }
}

void ChakraFigure::OnMouseOut() { MarkHover(std::exchange(hover_, -1)); }

void ChakraFigure::Draw(ui::Canvas& canvas) const {
  const ui::Rect b = Bounds();
  const Layout layout = LayoutFor(b);
  DrawFigure(canvas, layout);
  const float r = layout.radius;
  for (int i = 0; i < kNumChakraTones; ++i) {
    const ui::Point p = layout.points[static_cast<size_t>(i)];
    const ui::Color c = ChakraColour(i);
    if (shownOn_[static_cast<size_t>(i)]) {
      // Painted from the largest circle inward, so the translucent layers add up toward the point.
      // The alpha uses shownPhase_, the phase that Tick compared, so a repaint for another reason
      // does not advance the pulse.
      for (int n = 3; n >= 1; --n) canvas.FillCircle(p, 1.3f * r + 2.6f * n, c.WithAlpha(GlowAlpha(i, shownPhase_, n)));
      canvas.FillCircle(p, 1.3f * r, c);
      canvas.StrokeCircle(p, 1.3f * r, ui::Argb(230, 255, 255, 255), 2);
    } else {
      // Only a point that is off gets the hover disc; a lit one already has its glow, and hovering
      // it just shows the name.
      if (i == hover_) canvas.FillCircle(p, 0.8f * r + 2.5f, c.WithAlpha(70));
      canvas.FillCircle(p, 0.8f * r, c.WithAlpha(95));
      canvas.StrokeCircle(p, 0.8f * r, ui::Argb(55, 255, 255, 255), 0.9f);
    }
  }
  if (IsTone(hover_)) {
    const ui::Rect band{b.left, b.top + 3, b.right, b.top + 15};
    canvas.FillRect(band, ui::Argb(160, 0, 0, 0));
    char text[48];
    // A string_view promises no terminating zero, so its length is passed as the precision.
    std::snprintf(text, sizeof text, "%.*s %d Hz", static_cast<int>(ChakraName(hover_).size()),
                  ChakraName(hover_).data(), ChakraFrequency(hover_));
    canvas.Text(text, band, {.size = 10, .color = ui::Argb(255, 240, 240, 240)});
  }
}

// Paints from back to front: aura, torso, neck, head, legs, arms, cushion and spine. Heights come
// from the layout's points and widths are shares of the bounds, so the body keeps its fit to the
// points when resized.
void ChakraFigure::DrawFigure(ui::Canvas& canvas, const Layout& layout) const {
  const ui::Rect b = Bounds();
  const float w = b.right - b.left, cx = b.left + w / 2;
  const float r = layout.radius, ht = layout.headTop, hr = layout.headRadius, s = layout.seat;
  const auto y = [&layout](int k) { return layout.points[static_cast<size_t>(k)].y; };

  // The aura, widest first.
  const ui::Color auras[] = {ui::Argb(34, 120, 170, 255), ui::Argb(26, 120, 170, 255), ui::Argb(18, 120, 170, 255)};
  for (int k = 3; k >= 1; --k) {
    const float halfWidth = (0.7f + 0.15f * k) * 0.52f * w, halfHeight = (0.75f + 0.12f * k) * 0.62f * (s - ht);
    canvas.FillEllipse(ui::Rect::Around({cx, (ht + s) / 2}, 2 * halfWidth, 2 * halfHeight), auras[3 - k]);
  }

  const float t = std::max(0.02f * w, 1.0f);
  const float shoulders = y(5) - 0.2f * r, waist = (y(2) + y(3)) / 2;
  const float belowChest = 0.4f * y(3) + 0.6f * waist, hips = (y(2) + waist) / 2;
  // The knees lie 35% of the way from point 1 down to the base; thighs and ankles are control
  // heights interpolated from them, so their order here matters.
  const float base = s + 1.2f * r, knees = y(1) + 0.35f * (base - y(1));
  const float thighs = y(1) + 0.35f * (knees - y(1)), ankles = knees + 0.45f * (base - knees);
  const ui::Color fill = ui::Argb(150, 58, 104, 196), stroke = ui::Argb(170, 235, 235, 255);
  // Takes a signed share of the width from the centre line but an absolute height; mirrored shapes
  // just flip the sign of the first.
  const auto at = [cx, w](float across, float down) { return ui::Point{cx + across * w, down}; };

  ui::Path torso;
  // Runs down the side with positive offsets, under the hips, up the other side and across the
  // neck. The halves mirror each other, so a change to one side needs its twin.
  torso.MoveTo(at(0.21f, shoulders))
      .CubicTo(at(0.21f, y(4)), {cx + 0.11f * w + 1, belowChest}, at(0.11f, waist))
      .CubicTo(at(0.11f, hips), at(0.17f, y(2)), at(0.17f, y(1)))
      .CubicTo(at(0.17f, y(1) + 0.5f * r), at(0.11f, y(1) + 0.7f * r), {cx, y(1) + 0.7f * r})
      .CubicTo(at(-0.11f, y(1) + 0.7f * r), at(-0.17f, y(1) + 0.5f * r), at(-0.17f, y(1)))
      .CubicTo(at(-0.17f, y(2)), at(-0.11f, hips), at(-0.11f, waist))
      .CubicTo({cx - 0.11f * w - 1, belowChest}, at(-0.21f, y(4)), at(-0.21f, shoulders))
      .CubicTo({cx - 0.55f * hr, shoulders - 1}, {cx - 0.4f * hr, y(6) + 2}, {cx - 0.4f * hr, y(6)})
      .LineTo({cx + 0.4f * hr, y(6)})
      .CubicTo({cx + 0.4f * hr, y(6) + 2}, {cx + 0.55f * hr, shoulders - 1}, at(0.21f, shoulders))
      .Close();
  canvas.Fill(torso, fill);
  canvas.Stroke(torso, stroke, t);

  const float hc = ht + hr;
  const ui::Point neck[] = {{cx - 0.42f * hr, hc + 0.7f * hr},
                            {cx + 0.42f * hr, hc + 0.7f * hr},
                            {cx + 0.5f * hr, y(6) + 2},
                            {cx - 0.5f * hr, y(6) + 2}};
  canvas.FillPolygon(neck, fill);

  const ui::Rect head{cx - 0.92f * hr, hc - hr, cx + 0.92f * hr, hc + 1.05f * hr};
  canvas.FillEllipse(head, fill);
  canvas.StrokeEllipse(head, stroke, t);

  ui::Path legs;
  legs.MoveTo(at(0.17f, y(1)))
      .CubicTo(at(0.22f, thighs), at(0.4f, knees - 0.04f * w), at(0.4f, knees))
      .CubicTo(at(0.4f, ankles), at(0.1f, base - 0.1f * r), {cx, base})
      .CubicTo(at(-0.1f, base - 0.1f * r), at(-0.4f, ankles), at(-0.4f, knees))
      .CubicTo(at(-0.4f, knees - 0.04f * w), at(-0.22f, thighs), at(-0.17f, y(1)))
      .Close();
  canvas.Fill(legs, fill);
  canvas.Stroke(legs, stroke, t);

  ui::Path arms;
  const float hands = knees - 0.2f * r;
  // Each side starts its own subpath, so one stroke draws both arms without joining them.
  for (const float side : {-1.0f, 1.0f})
    arms.MoveTo({cx + side * 0.21f * w, shoulders + 0.4f * t})
        .CubicTo(at(side * 0.2436f, y(4) + 2), at(side * 0.2436f, y(4) + 0.7f * (y(3) - y(4))),
                 at(side * 0.288f, hands));
  canvas.Stroke(arms, stroke, t);
  for (const float side : {-1.0f, 1.0f}) canvas.FillCircle(at(side * 0.288f, hands), 1.15f * r, stroke);

  const float c = std::max(0.045f * w, 3.0f);
  const ui::Rect cushion{cx - 0.14f * w, base - 1.7f * c, cx + 0.14f * w, base - 0.3f * c};
  canvas.FillEllipse(cushion, ui::Rgb(58, 104, 196));
  canvas.StrokeEllipse(cushion, stroke, t);

  // The spine goes over the body but under the points, which Draw paints after this returns.
  canvas.Line(layout.points.back(), layout.points.front(), ui::Argb(255, 70, 180, 220), 0.7f);
}

}  // namespace editor
