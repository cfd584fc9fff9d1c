/*
 * Lays out, scrolls, hit-tests and draws one level of a menu. The constructor measures the rows
 * into rowTops_ and fixes the size of the box; PlaceBelow or PlaceBeside must then give it its
 * position. RowRect turns those offsets and scroll_ into places on screen, and hit-testing,
 * revealing and drawing rest on it. The items are reached through a pointer, so the Menu must
 * outlive the panel and keep its rows unchanged.
 */
#include "ui/dialogs/menu_panel.h"

#include "ui/canvas.h"

namespace ui {
namespace {

constexpr float kRowPadding = 8;  // added to the text size
constexpr float kSeparatorHeight = 9;
constexpr float kBoxPadding = 4;
constexpr float kArrowStrip = 16;
constexpr float kTickColumn = 24, kArrowColumn = 22, kTitleIndent = 8;
constexpr float kMinWidth = 110, kMaxWidth = 560;

Font FontOf(const MenuItem& item) { return item.kind == MenuItem::Kind::Title ? Font::Bold : Font::Regular; }

// `direction` is where its tip points.
void DrawChevron(Canvas& canvas, Point centre, Point direction, Color color) {
  // For a direction of (1, 0) the three points lie at (-2, -4), (2, 0) and (-2, 4) from the
  // centre.
  const Point along = direction * 2, across = Point(direction.y, direction.x) * 4;
  canvas.Polyline(std::array{centre - along - across, centre + along, centre - along + across}, color,
                  Pen::Round(1.4f));
}

void DrawTick(Canvas& canvas, Point centre, Color color) {
  canvas.Polyline(std::array{centre + Point(-4, 0), centre + Point(-1, 3), centre + Point(4, -4)}, color,
                  Pen::Round(1.7f));
}

}  // namespace

MenuPanel::MenuPanel(const Menu& menu, float textSize, const Rect& area) : menu_(&menu), area_(area), rowTops_{0} {
  float widestText = 0;
  for (const MenuItem& item : menu.items) {
    widestText = std::max(widestText, TextWidth(item.text, textSize, FontOf(item)));
    const bool separator = item.kind == MenuItem::Kind::Separator;
    // Adds the bottom of this row, which is the top of the next. At text size 13, an action, a
    // separator and an action give 0, 21, 30, 51.
    rowTops_.push_back(rowTops_.back() + (separator ? kSeparatorHeight : std::round(textSize + kRowPadding)));
  }
  // The extra unit leaves room for a fractional width: 80.4 becomes 81, and 135 with both columns
  // and the padding.
  const float width = std::floor(widestText) + 1 + kTickColumn + kArrowColumn + 2 * kBoxPadding;
  const float height = rowTops_.back() + 2 * kBoxPadding;
  // Has to be set before the ScrollBy below, since RowArea() depends on it.
  scrolls_ = height > area.Height();
  box_ = Rect(0, 0, std::min(std::clamp(width, kMinWidth, kMaxWidth), area.Width()), std::min(height, area.Height()));

  const auto ticked = std::ranges::find_if(menu.items, &MenuItem::checked);
  // Aims the top of the first ticked row at the middle of the row area; the clamp in ScrollBy
  // leaves a menu that fits at 0.
  if (ticked != menu.items.end())
    ScrollBy(rowTops_[static_cast<size_t>(ticked - menu.items.begin())] - RowArea().Height() / 2);
}

void MenuPanel::PlaceBelow(const Rect& anchor) {
  // Goes above when the box does not fit below but does fit above; when it fits neither way, it
  // starts below and KeptInside moves it. In an area from 4 to 600, a box 150 high on an anchor
  // from 480 to 500 lands at 330.
  const bool above = anchor.bottom + box_.Height() > area_.bottom && anchor.top - box_.Height() >= area_.top;
  const float top = above ? anchor.top - box_.Height() : anchor.bottom;
  box_ = Rect::Sized(std::round(anchor.left), std::round(top), box_.Width(), box_.Height()).KeptInside(area_);
}

void MenuPanel::PlaceBeside(const Rect& row) {
  // Flips to the left when the box would pass the right edge and the row has more room on its
  // left.
  const bool onLeft = row.right + box_.Width() > area_.right && row.left - area_.left > area_.right - row.right;
  const float left = onLeft ? row.left - box_.Width() : row.right;
  // Raised by the padding, so that in a panel without scrolling the first row lines up with the
  // row that opened it.
  box_ = Rect::Sized(left, row.top - kBoxPadding, box_.Width(), box_.Height()).KeptInside(area_);
}

// Without scrolling, the insets match the padding that the height was built from, which leaves
// MaxScroll() at 0.
Rect MenuPanel::RowArea() const { return box_.Inset(kBoxPadding, scrolls_ ? kArrowStrip : kBoxPadding); }

Rect MenuPanel::RowRect(int row) const {
  const Rect area = RowArea();
  const float top = area.top - std::round(scroll_);
  return {area.left, top + rowTops_[static_cast<size_t>(row)], area.right,
          top + rowTops_[static_cast<size_t>(row) + 1]};
}

int MenuPanel::SelectableRowAt(Point pos) const {
  // The side padding counts as part of a row, but the strips with the scroll arrows do not, so a
  // row scrolled beneath them cannot be hit.
  if (!RowArea().Inset(-kBoxPadding, 0).Contains(pos)) return kNoRow;
  // Finds the first edge past the pointer; the row is the one before it. With edges 0, 21, 30, 51,
  // an offset of 25 finds 30 and gives row 1.
  const auto below = std::ranges::upper_bound(rowTops_, pos.y - RowRect(0).top);
  const int row = static_cast<int>(below - rowTops_.begin()) - 1;
  return row >= 0 && row < RowCount() && Item(row).IsSelectable() ? row : kNoRow;
}

int MenuPanel::NextSelectable(int from, int direction) const {
  // kNoRow is -1, so going down from it reaches row 0 by itself; going up has to start from 0 to
  // wrap round to the last row.
  int row = from == kNoRow && direction < 0 ? 0 : from;
  // Tries each row once, a given `from` last, so a lone selectable row finds itself again. An
  // empty menu skips the loop and with it the division by zero.
  for (int tried = 0; tried < RowCount(); ++tried) {
    row = (row + direction + RowCount()) % RowCount();
    if (Item(row).IsSelectable()) return row;
  }
  return kNoRow;
}

int MenuPanel::ScrollArrowAt(Point pos) const {
  if (!scrolls_ || !box_.Contains(pos)) return 0;
  return pos.y < RowArea().top ? -1 : pos.y >= RowArea().bottom ? 1 : 0;
}

bool MenuPanel::ScrollBy(float distance) {
  const float before = scroll_;
  scroll_ = std::clamp(scroll_ + distance, 0.0f, MaxScroll());
  // MenuPopup closes deeper panels on true, so a scroll that is already at its limit must give
  // false.
  return scroll_ != before;
}

void MenuPanel::Reveal(int row) {
  const Rect rect = RowRect(row), area = RowArea();
  // A row above the area gives a negative distance, one below it a positive one. With an area that
  // ends at 200, a row from 190 to 211 scrolls by 11.
  ScrollBy(std::min(0.0f, rect.top - area.top) + std::max(0.0f, rect.bottom - area.bottom));
}

void MenuPanel::Draw(Canvas& canvas, const DialogStyle& style) const {
  // Drawn before the clip is set, which would cut off the arrows and the bar, as they lie outside
  // RowArea().
  if (scrolls_) DrawScrollMarks(canvas, style);
  const auto clip = canvas.Clip(RowArea());
  for (int row = 0; row < RowCount(); ++row)
    if (RowRect(row).Intersects(canvas.ClipRect())) DrawRow(canvas, style, row);
}

void MenuPanel::DrawRow(Canvas& canvas, const DialogStyle& style, int row) const {
  const MenuItem& item = Item(row);
  const Rect rect = RowRect(row);
  if (item.kind == MenuItem::Kind::Separator)
    return canvas.FillRect(rect.Centred(rect.Width() - kTitleIndent, 1), style.separator);

  const bool lit = row == highlighted;
  const Color color = lit ? style.highlightText : item.IsSelectable() ? style.text : style.dimText;
  if (lit) canvas.FillRoundRect(rect, 3, style.highlight);
  if (item.checked) DrawTick(canvas, rect.LeftStrip(kTickColumn).Centre(), item.enabled ? style.accent : color);
  if (item.kind == MenuItem::Kind::Submenu) DrawChevron(canvas, rect.RightStrip(kArrowColumn).Centre(), {1, 0}, color);

  const Rect textBox = rect.Inset(item.kind == MenuItem::Kind::Title ? kTitleIndent : kTickColumn, 0, kArrowColumn, 0);
  canvas.Text(Ellipsized(item.text, textBox.Width(), style.textSize, FontOf(item)), textBox,
              {.size = style.textSize, .color = color, .align = Align::Left, .font = FontOf(item)});
}

void MenuPanel::DrawScrollMarks(Canvas& canvas, const DialogStyle& style) const {
  DrawChevron(canvas, box_.TopStrip(kArrowStrip).Centre(), {0, -1}, scroll_ > 0 ? style.text : style.separator);
  DrawChevron(canvas, box_.BottomStrip(kArrowStrip).Centre(), {0, 1},
              scroll_ < MaxScroll() ? style.text : style.separator);
  const Rect area = RowArea();
  // Scales both the bar's length and its offset: with 200 of 800 in view the share is 0.25, so the
  // bar is 50 long and sits 100 down at a scroll of 400.
  const float share = area.Height() / rowTops_.back();
  canvas.FillRoundRect(Rect::Sized(area.right, area.top + scroll_ * share, 2, area.Height() * share), 1, style.dimText);
}

}  // namespace ui
