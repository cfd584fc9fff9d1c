/*
 * Picks the first sizes at which the sections fit below the preset strip and turns them into
 * boxes. PlanSimpleSections tries the listed variants in order, then scaled copies of the last,
 * each time breaking the sections into rows and adding up the row heights. With the sizes chosen
 * it builds the rows again and centres them. Rows hold indices into the shapes, so the boxes keep
 * the order of the shapes.
 */
#include "editor/simple/simple_layout.h"

#include <algorithm>
#include <optional>

namespace editor {
namespace {

constexpr float kSideInset = 16, kStripTop = 10, kStripBottom = 74, kContentTop = 98, kContentBottomInset = 12;
constexpr float kTitleLetterWidth = 7.5f, kTitleRoom = 48;
constexpr float kSmallestScale = 0.55f, kScaleStep = 0.05f;

struct Row {
  std::vector<size_t> sections;
  float width = 0, height = 0;
};

std::vector<Row> RowsFor(const std::vector<SimpleSectionShape>& shapes, const SimpleVariant& variant, float maxWidth) {
  std::vector<Row> rows;
  for (size_t i = 0; i < shapes.size(); ++i) {
    const float width = SimpleSectionWidth(shapes[i], variant);
    // The row's width already ends in a gap, so this test is exact: at 600 wide, two sections of
    // 290 give 306 + 290 = 596 and share a row.
    if (rows.empty() || (!rows.back().sections.empty() && rows.back().width + width > maxWidth)) rows.emplace_back();
    Row& row = rows.back();
    row.sections.push_back(i);
    row.width += width + kSimpleSectionGap;
    row.height = std::max(row.height, SimpleSectionHeight(shapes[i], variant));
  }
  return rows;
}

float TotalHeight(const std::vector<Row>& rows) {
  float total = 0;
  for (const Row& row : rows) total += row.height;
  // The max keeps the unsigned count from wrapping below zero when there are no rows.
  return total + kSimpleSectionGap * static_cast<float>(std::max<size_t>(rows.size(), 1) - 1);
}

}  // namespace

float SimpleSectionWidth(const SimpleSectionShape& shape, const SimpleVariant& variant) {
  const float d = static_cast<float>(shape.displays);
  float content = shape.pad ? variant.xySide : static_cast<float>(shape.knobs) * variant.cellWidth;
  // Knobs and displays are stacked, so the wider decides: with the roomiest sizes, two displays
  // need 8 + 540 = 548 against 264 for two knobs.
  if (shape.displays > 0) content = std::max(content, (d - 1) * kSimpleDisplayGap + d * variant.displayMinWidth);
  const float title = static_cast<float>(shape.name.size()) * kTitleLetterWidth + kTitleRoom;
  return std::max(title, content + 2 * kSimpleSectionMargin);
}

float SimpleSectionHeight(const SimpleSectionShape& shape, const SimpleVariant& variant) {
  const float displays = shape.displays > 0 ? kSimpleDisplayGap + variant.displayHeight : 0;
  return displays + (shape.pad ? variant.xySide : variant.cellHeight) + kSimpleTitleHeight + kSimpleSectionMargin;
}

ui::Rect SimpleStripRect(const ui::Rect& overlay) {
  return {overlay.left + kSideInset, overlay.top + kStripTop, overlay.right - kSideInset, overlay.top + kStripBottom};
}

SimplePlan PlanSimpleSections(const std::vector<SimpleSectionShape>& shapes, const ui::Rect& overlay) {
  const float left = overlay.left + kSideInset, width = overlay.Width() - 2 * kSideInset;
  const float top = overlay.top + kContentTop, bottom = overlay.bottom - kContentBottomInset;
  // A section wider than the window would leave knobs out of reach, so it counts as not fitting.
  const auto fits = [&](const SimpleVariant& v) {
    const auto narrow = [&](const SimpleSectionShape& shape) { return SimpleSectionWidth(shape, v) <= width; };
    return top + TotalHeight(RowsFor(shapes, v, width)) <= bottom && std::ranges::all_of(shapes, narrow);
  };

  std::optional<SimpleVariant> chosen;
  for (const SimpleVariant& v : kSimpleVariants)
    if (fits(v)) {
      chosen = v;
      break;
    }
  const SimpleVariant& last = kSimpleVariants[std::size(kSimpleVariants) - 1];
  // Tenths of a step, so that the factors are exactly 0.95, 0.90 ... 0.55.
  for (int step = 1; !chosen && 1 - kScaleStep * static_cast<float>(step) >= kSmallestScale - 1e-4f; ++step)
    if (const SimpleVariant scaled = last.Scaled(1 - kScaleStep * static_cast<float>(step)); fits(scaled))
      chosen = scaled;
  // Even the smallest scale may not fit; it is used all the same, and the rows then start at the
  // top and may pass the bottom.
  const SimpleVariant variant = chosen.value_or(last.Scaled(kSmallestScale));

  const std::vector<Row> rows = RowsFor(shapes, variant, width);
  SimplePlan plan{variant, std::vector<ui::Rect>(shapes.size())};
  float y = top + std::max(0.f, (bottom - top - TotalHeight(rows)) / 2);
  for (const Row& row : rows) {
    // The gap after the row's last section is taken off, or the row would sit 8 units left of
    // centre.
    float x = left + std::max(0.f, (width - (row.width - kSimpleSectionGap)) / 2);
    for (size_t i : row.sections) {
      const float w = SimpleSectionWidth(shapes[i], variant), h = SimpleSectionHeight(shapes[i], variant);
      plan.boxes[i] = {x, y, x + w, y + h};
      x += w + kSimpleSectionGap;
    }
    y += row.height + kSimpleSectionGap;
  }
  return plan;
}

}  // namespace editor
