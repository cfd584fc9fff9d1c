#pragma once

#include <utility>
#include <vector>

#include "ui/canvas.h"

namespace editor {

/// The three shades of a modulation curve: the main colour, a darker companion and the bright line.
struct CurveColours {
  ui::Color a, b, c;
};

/// The path's points up to `at`, and those from it on, with `at` in both.
std::pair<std::vector<ui::Point>, std::vector<ui::Point>> SplitAt(const std::vector<ui::Point>& path, ui::Point at);

/// Fills between the curve and the bottom of `area`, from `colour` at `alpha` at the top to clear at the bottom.
void FillUnderCurve(ui::Canvas& canvas, const std::vector<ui::Point>& points, const ui::Rect& area, ui::Color colour,
                    int alpha);

/// The played part of a curve in the main colour over the rest in its companion.
void StrokePlayed(ui::Canvas& canvas, const std::vector<ui::Point>& played, const std::vector<ui::Point>& rest,
                  const CurveColours& curve);

}  // namespace editor
