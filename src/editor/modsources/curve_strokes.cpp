/*
 * Splits a curve at the playhead and paints its fills and strokes in layers.
 */
#include "editor/modsources/curve_strokes.h"

namespace editor {

std::pair<std::vector<ui::Point>, std::vector<ui::Point>> SplitAt(const std::vector<ui::Point>& path, ui::Point at) {
  std::vector<ui::Point> played, rest;
  // Sorts by x alone, so the path must run left to right. With points at 0, 10 and 20 and `at` at
  // 10, played is 0, 10, `at` and the rest is `at`, 20.
  for (const ui::Point& p : path) (p.x <= at.x ? played : rest).push_back(p);
  played.push_back(at);
  rest.insert(rest.begin(), at);
  return {played, rest};
}

void FillUnderCurve(ui::Canvas& canvas, const std::vector<ui::Point>& points, const ui::Rect& area, ui::Color colour,
                    int alpha) {
  if (points.size() < 2) return;
  canvas.Fill(ui::Path().AddAreaToLevel(points, area.bottom),
              ui::Paint::Vertical(area, colour.WithAlpha(alpha), colour.WithAlpha(0)));
}

void StrokePlayed(ui::Canvas& canvas, const std::vector<ui::Point>& played, const std::vector<ui::Point>& rest,
                  const CurveColours& curve) {
  // The rest goes first, so that the played strokes cover it when the caller passes the whole
  // curve as the rest.
  canvas.Polyline(rest, curve.b.WithAlpha(55), ui::Pen::Round(3));
  canvas.Polyline(rest, curve.c.WithAlpha(160), ui::Pen::Round(1.4f));
  canvas.Polyline(played, curve.a.WithAlpha(110), ui::Pen::Round(3.2f));
  canvas.Polyline(played, curve.c, ui::Pen::Round(1.6f));
}

}  // namespace editor
