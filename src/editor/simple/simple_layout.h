#pragma once

#include <string>
#include <vector>

#include "ui/geometry.h"

namespace editor {

/// The sizes of one step of the simple view, from roomy to tight.
struct SimpleVariant {
  float cellWidth, cellHeight, knobDiameter, xySide, displayHeight, displayMinWidth;

  SimpleVariant Scaled(float factor) const {
    return {cellWidth * factor, cellHeight * factor,    knobDiameter * factor,
            xySide * factor,    displayHeight * factor, displayMinWidth * factor};
  }
};

inline constexpr SimpleVariant kSimpleVariants[] = {
    {132, 150, 78, 230, 128, 270}, {120, 138, 70, 210, 118, 252}, {108, 126, 62, 190, 108, 236},
    {98, 114, 54, 170, 98, 220},   {88, 104, 48, 156, 90, 206},   {80, 96, 42, 140, 82, 192},
    {72, 90, 36, 124, 74, 178},
};

inline constexpr float kSimpleSectionMargin = 12, kSimpleSectionGap = 16, kSimpleDisplayGap = 8;
inline constexpr float kSimpleTitleHeight = 14;

/// What the layout needs to know of a section.
struct SimpleSectionShape {
  std::string name;
  int knobs = 0;
  int displays = 0;
  /// Shows an XY pad in place of knobs.
  bool pad = false;
};

/// Where the sections go: their boxes, in order, and the sizes used.
struct SimplePlan {
  SimpleVariant variant;
  std::vector<ui::Rect> boxes;
};

float SimpleSectionWidth(const SimpleSectionShape& shape, const SimpleVariant& variant);
float SimpleSectionHeight(const SimpleSectionShape& shape, const SimpleVariant& variant);

/// Lays the sections out in rows below the preset strip of `overlay`, with the first step of sizes that fits the
/// height, shrinking the last step further when none does; rows are centred both ways.
SimplePlan PlanSimpleSections(const std::vector<SimpleSectionShape>& shapes, const ui::Rect& overlay);

/// Where the overlay's preset strip lies.
ui::Rect SimpleStripRect(const ui::Rect& overlay);

}  // namespace editor
