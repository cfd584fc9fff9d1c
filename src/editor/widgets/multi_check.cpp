/*
 * Shows a group of switch parameters as a row or column of buttons, or folded into one button that
 * opens a modal list. Both widgets paint from the parameters' current values through
 * IsCheckItemOn; their `shownOn_` lists serve just to tell Tick when a repaint is due. Clicks in
 * either go through ToggleCheckItem. The list works on its own copy of the items, and the two stay
 * in step because the state lives in the parameters. Its hovered row also decides the help tip,
 * whose place TipArea gives to painting and repaint marking alike.
 */
#include "editor/widgets/multi_check.h"

#include <algorithm>

#include "editor/widgets/switches.h"
#include "ui/gestures.h"

namespace editor {
namespace {

constexpr ui::Color kOnInk = ui::Argb(255, 10, 14, 18);
constexpr float kRowHeight = 19, kListInset = 4, kTitleHeight = 18;
// The text width is the tip's 268 less 9 at either side, as DrawHelpTip insets its lines.
constexpr float kTipWidth = 268, kTipTextWidth = 250, kTipLine = 13, kTipShadow = 3;
constexpr float kSmallestFoldedText = 8;

ui::Color Lighter(ui::Color color) { return OffsetColor(color, 14, 14, 14); }

}  // namespace

// An item with no parameter, or with one that does not exist, counts as off; a value of exactly
// 0.5 counts as on.
bool IsCheckItemOn(const EditorContext& context, const CheckItem& item) {
  return item.param != ui::kNoParam && context.Params().Exists(item.param) &&
         context.GetScene().Params().Value(item.param) >= 0.5;
}

bool FollowCheckItems(const EditorContext& context, const std::vector<CheckItem>& items, std::vector<bool>& shown) {
  // A different length counts as a change, so the first call for a non-empty list returns true
  // even with all switches off. The loop runs on after a difference, since `shown` must be brought
  // up to date as a whole.
  bool changed = shown.size() != items.size();
  shown.resize(items.size());
  for (size_t i = 0; i < items.size(); ++i)
    if (const bool on = IsCheckItemOn(context, items[i]); on != shown[i]) {
      shown[i] = on;
      changed = true;
    }
  return changed;
}

void ToggleCheckItem(EditorContext& context, const CheckItem& item) {
  if (item.param != ui::kNoParam && context.Params().Exists(item.param)) {
    // Lives in this block so that it is gone before the action runs. The new value comes from the
    // parameter as it is now, not from what was last painted.
    ui::GestureSet edit;
    edit.Edit(context.GetScene(), item.param, IsCheckItemOn(context, item) ? 0 : 1);
  }
  // Runs for items without a parameter too, which makes them plain buttons.
  if (item.action) item.action();
}

// ---- The multi-check

MultiCheck::MultiCheck(EditorContext& context, const ui::Rect& bounds, std::vector<CheckItem> items, float textSize,
                       bool horizontal)
    : Widget(context, bounds), items_(std::move(items)), textSize_(textSize), horizontal_(horizontal) {}

// The switches are parameters of their own, which a new sound, undo or the host turns as well as a click.
void MultiCheck::Tick() {
  if (FollowCheckItems(Context(), items_, shownOn_)) SetDirty();
}

void MultiCheck::SetCompact(std::string title) {
  compact_ = true;
  title_ = std::move(title);
  SetDirty();
}

// Looks along the control's own axis alone, and the gaps between buttons belong to an item. With 3
// items over 90 pixels, 45 gives item 1; the far edge at 90 would give 3 and is clamped to 2.
int MultiCheck::ItemAt(ui::Point pos) const {
  const int n = static_cast<int>(items_.size());
  if (n == 0) return -1;
  const ui::Rect& b = Bounds();
  const float start = horizontal_ ? b.left : b.top, end = horizontal_ ? b.right : b.bottom;
  const float coordinate = horizontal_ ? pos.x : pos.y;
  if (coordinate < start || coordinate > end) return -1;
  return std::clamp(static_cast<int>((coordinate - start) / ((end - start) / static_cast<float>(n))), 0, n - 1);
}

// Needs at least one item, as the pitch divides by their number. With 4 items over 120 pixels the
// pitch is 30 and half the gap 1.5, so item 1 spans 31.5 to 58.5, and 32.5 to 57.5 after the
// inset.
ui::Rect MultiCheck::ItemRect(int item) const {
  const ui::Rect& b = Bounds();
  const float n = static_cast<float>(items_.size());
  const float pitch = (horizontal_ ? b.Width() : b.Height()) / n, gap = std::min(3.0f, 0.1f * pitch) / 2;
  const float i = static_cast<float>(item);
  const ui::Rect r = horizontal_ ? ui::Rect(b.left + i * pitch + gap, b.top, b.left + (i + 1) * pitch - gap, b.bottom)
                                 : ui::Rect(b.left, b.top + i * pitch + gap, b.right, b.top + (i + 1) * pitch - gap);
  return r.Inset(1);
}

std::string MultiCheck::SummaryText() const {
  int on = 0;
  const CheckItem* first = nullptr;
  for (const CheckItem& item : items_)
    if (IsCheckItemOn(Context(), item)) {
      if (!first) first = &item;
      ++on;
    }
  // A lone item shows its label up to " (", so "Reverb (send)" reads "Reverb"; without a bracket,
  // find gives npos and the whole label stays.
  if (on == 1) return first->label.substr(0, first->label.find(" ("));
  return on > 1 ? title_ + " (" + std::to_string(on) + ")" : title_;
}

// With a text size of 10, a height of 30 gives 11, the cap; 20 gives 10, half the height; 14 gives
// 8, the floor; and 10 gives 6, where the floor itself yields to height - 4.
float MultiCheck::FoldedTextSize(float height) const {
  // Half the field's height, as a drop-down's text reads beside it; a low field keeps a readable text while it can.
  return std::min(textSize_ + 1, std::max(height / 2, std::min(kSmallestFoldedText, height - 4)));
}

void MultiCheck::Draw(ui::Canvas& canvas) const {
  if (compact_)
    DrawFolded(canvas);
  else
    DrawExpanded(canvas);
}

void MultiCheck::DrawExpanded(ui::Canvas& canvas) const {
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    const ui::Rect r = ItemRect(i);
    const float h = r.Height();
    const bool on = IsCheckItemOn(Context(), items_[static_cast<size_t>(i)]);
    ui::Color fill = Pal(on ? Col::Accent1 : Col::Button8);
    if (hover_.Is(i)) fill = Lighter(fill);
    const ui::Color border = Pal(on ? Col::Accent2 : Col::Frame5);
    const ui::Color ink = on ? kOnInk : Skin(SkinRole::Text, ui::Hex(0xC8CDD4));
    // Stays below half the height, so 12 gives 5 and 30 gives 8; the outer max keeps a very low
    // button from a negative radius.
    const float radius = std::max(0.0f, std::min(8.0f, h / 2 - 1));
    canvas.FillRoundRect(r, radius, fill);
    canvas.StrokeRoundRect(r, radius, border, ui::Pen(1));
    const std::string& label = items_[static_cast<size_t>(i)].label;
    if (horizontal_) {
      canvas.Text(label, r, {.size = std::min(textSize_, 0.55f * h), .color = ink});
    } else {
      const ui::Point centre(r.left + 0.55f * h, r.CentreY());
      DrawPowerGlyph(canvas, centre, 0.28f * h, ink, 1.6f);
      const ui::Rect text(centre.x + 0.28f * h + 5, r.top, r.right - 4, r.bottom);
      // In a narrow column the glyph may use up the width, and the label is then left out.
      if (text.left < text.right)
        canvas.Text(label, text, {.size = std::min(textSize_, 0.45f * h), .color = ink, .align = ui::Align::Left});
    }
  }
}

void MultiCheck::DrawFolded(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds().Inset(1);
  const float h = r.Height();
  int on = 0;
  for (const CheckItem& item : items_) on += IsCheckItemOn(Context(), item) ? 1 : 0;
  ui::Color fill = on ? Pal(Col::Accent1) : Skin(SkinRole::Button, ui::Hex(0x14161A));
  // OnMouseOver reports part 0 for the whole folded button, so any part from 0 up means hovered.
  if (hover_.Get() >= 0) fill = Lighter(fill);
  const ui::Color border = on ? Pal(Col::Accent2) : Skin(SkinRole::Frame, ui::Hex(0x464B52));
  const ui::Color ink = on ? kOnInk : Skin(SkinRole::Text, ui::Hex(0xC8CDD4));
  const float radius = std::max(0.0f, std::min(8.0f, h / 2 - 1));
  canvas.FillRoundRect(r, radius, fill);
  canvas.StrokeRoundRect(r, radius, border, ui::Pen(1));
  // The middle of the arrow, which reaches 3.5 to either side; the text ends 6.5 before it,
  // leaving 3 pixels free.
  const float x = r.right - 7, y = r.CentreY();
  const ui::Point chevron[] = {{x - 3.5f, y - 1.5f}, {x, y + 1.8f}, {x + 3.5f, y - 1.5f}};
  canvas.Polyline(chevron, ink, ui::Pen(1.3f));
  canvas.Text(SummaryText(), {r.left + 4, r.top, x - 6.5f, r.bottom}, {.size = FoldedTextSize(h), .color = ink});
}

void MultiCheck::OnMouseDown(const ui::MouseEvent& event) {
  if (!IsAttached()) return;
  if (compact_) {
    // Passes a copy of the items, so the list does not depend on this widget's vector.
    MultiSelectPopup::Open(Context(), Bounds(), items_, title_ + "  routing");
    return;
  }
  const int item = ItemAt(event.pos);
  if (item < 0) return;
  ToggleCheckItem(Context(), items_[static_cast<size_t>(item)]);
  SetDirty();
}

void MultiCheck::OnMouseOver(const ui::MouseEvent& event) {
  const int item = compact_ ? 0 : ItemAt(event.pos);
  if (hover_.Set(item)) SetDirty();
}

void MultiCheck::OnMouseOut() {
  if (hover_.Set(-1)) SetDirty();
}

// ---- The pop-up

MultiSelectPopup& MultiSelectPopup::Open(EditorContext& context, const ui::Rect& anchor, std::vector<CheckItem> items,
                                         std::string title) {
  return context.GetScene().Popups().Add<MultiSelectPopup>(context, anchor, std::move(items), std::move(title));
}

MultiSelectPopup::MultiSelectPopup(EditorContext& context, const ui::Rect& anchor, std::vector<CheckItem> items,
                                   std::string title)
    : Widget(context, context.GetScene().Bounds()), items_(std::move(items)), title_(std::move(title)) {
  (void)FollowCheckItems(context, items_, shownOn_);
  // The window keeps what the list shades, which comes back when it closes, but for what its rows changed beneath it
  // meanwhile: opening and closing it draws the editor neither once more nor anew.
  SetCoversBeneath(true);
  // An untitled list has no header strip, and the rows move up by its height; RowAt, Draw and
  // TipArea all add `header_` for this reason.
  header_ = title_.empty() ? 0 : kTitleHeight;
  const ui::Rect editor = Bounds();
  // The 8 is the list inset above and below the rows: 4 rows under a title take 18 + 8 + 76 = 102.
  const float height = header_ + 8 + kRowHeight * static_cast<float>(items_.size());
  const float width = std::max(150.0f, anchor.Width());
  float top = anchor.bottom + 2;
  // Opens above the anchor when there is no room below. In an editor 600 high, an anchor from 540
  // to 560 would put those 102 pixels at 562 to 664, past 596, so the top becomes 436.
  if (top + height > editor.bottom - 4) top = anchor.top - 2 - height;
  float left = anchor.left;
  if (left + width > editor.right - 4) left = editor.right - 4 - width;
  // These come last, so a panel too large for the editor keeps its top left corner, with the title
  // and first rows, in view.
  left = std::max(editor.left + 4, left);
  top = std::max(editor.top + 4, top);
  panel_ = ui::Rect::Sized(left, top, width, height);
}

int MultiSelectPopup::RowAt(ui::Point pos) const {
  if (!panel_.Contains(pos)) return -1;
  const float d = pos.y - panel_.top - kListInset - header_;
  // Must precede the cast, which rounds towards zero and would turn a point just above the list
  // into row 0.
  if (d < 0) return -1;
  const int row = static_cast<int>(d / kRowHeight);
  // The inset below the last row can divide to one row too many, which counts as no row.
  return row < static_cast<int>(items_.size()) ? row : -1;
}

void MultiSelectPopup::Close() { Remove(); }

void MultiSelectPopup::Tick() {
  // The lit row has not moved here, so it is passed as the earlier one as well.
  if (FollowCheckItems(Context(), items_, shownOn_)) MarkLook(hover_.Get());
}

void MultiSelectPopup::Draw(ui::Canvas& canvas) const {
  canvas.FillRect(Bounds(), ui::Argb(70, 0, 0, 0));
  // This shadow reaches 2 pixels past the sides and 6 below; MarkLook's area has to contain it, so
  // the two change together.
  canvas.FillRoundRect({panel_.left - 2, panel_.top + 2, panel_.right + 2, panel_.bottom + 6}, 6,
                       ui::Argb(120, 0, 0, 0));
  canvas.FillRoundRect(panel_, 6, Pal(Col::Button0));
  canvas.StrokeRoundRect(panel_, 6, Pal(Col::MenuField), ui::Pen(1));
  canvas.StrokeRoundRect(panel_.Inset(1), 5, ui::Argb(80, 255, 255, 255), ui::Pen(1));
  if (header_ > 0)
    canvas.Text(title_, {panel_.left + 8, panel_.top + 3, panel_.right - 8, panel_.top + header_},
                {.size = 12, .color = Skin(SkinRole::Text, ui::Hex(0x96A0AA)), .align = ui::Align::Left});
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    // The same sum as in RowAt; if they differ, clicks land on another row than the lit one.
    const float y0 = panel_.top + kListInset + header_ + kRowHeight * static_cast<float>(i);
    const float middle = y0 + kRowHeight / 2;
    if (hover_.Is(i))
      canvas.FillRoundRect({panel_.left + 5, y0 + 1, panel_.right - 5, y0 + kRowHeight - 1}, 4, Pal(Col::Button2));
    const ui::Rect box(panel_.left + 11, middle - 5.5f, panel_.left + 22, middle + 5.5f);
    canvas.StrokeRoundRect(box, 3, Skin(SkinRole::Frame, ui::Hex(0x5A5F66)), ui::Pen(1.2f));
    const bool on = IsCheckItemOn(Context(), items_[static_cast<size_t>(i)]);
    if (on) {
      canvas.FillRoundRect(box.Inset(2.5f), 2, Pal(Col::Accent1));
      const ui::Point c = box.Centre();
      const ui::Point tick[] = {{c.x - 3, c.y}, {c.x - 0.5f, c.y + 2.5f}, {c.x + 3.5f, c.y - 2.5f}};
      canvas.Polyline(tick, kOnInk, ui::Pen(1.6f));
    }
    canvas.Text(items_[static_cast<size_t>(i)].label, {box.right + 7, y0, panel_.right - 12, y0 + kRowHeight},
                {.size = 12,
                 .color = Skin(SkinRole::Text, on ? ui::Argb(255, 235, 240, 245) : ui::Hex(0xC8CDD4)),
                 .align = ui::Align::Left});
  }
  // Painted last because the tip may lie over the panel.
  DrawHelpTip(canvas);
}

// An empty rectangle means no tip, and `lines` is then left untouched.
ui::Rect MultiSelectPopup::TipArea(int row, std::vector<std::string>* lines) const {
  if (row < 0 || !Context().tooltipsOn) return {};
  const CheckItem& item = items_[static_cast<size_t>(row)];
  if (item.param == ui::kNoParam) return {};
  const auto help = Context().Params().HelpFor(item.param);
  if (!help || help->text.empty()) return {};
  std::vector<std::string> wrapped = ui::WrapText(help->text, kTipTextWidth, 10.5f);
  const ui::Rect editor = Bounds();
  // 25 above the first line, for the title, and 10 below the last: 3 lines make 39 + 35 = 74.
  const float height = kTipLine * static_cast<float>(wrapped.size()) + 35;
  float left = panel_.right + 8;
  // Goes to the panel's left when the right side is too narrow. If neither side has room, the
  // clamp below pulls it back over the panel.
  if (left + kTipWidth > editor.right - 4) left = panel_.left - 8 - kTipWidth;
  // std::clamp needs its lower bound no higher than the upper, so the editor must be at least 276
  // wide, and 8 higher than the tip.
  left = std::clamp(left, editor.left + 4, editor.right - 4 - kTipWidth);
  const float top = std::clamp(panel_.top + kListInset + header_ + kRowHeight * static_cast<float>(row) - 4,
                               editor.top + 4, editor.bottom - 4 - height);
  if (lines) *lines = std::move(wrapped);
  return ui::Rect::Sized(left, top, kTipWidth + kTipShadow, height + kTipShadow);
}

// Call it after `hover_` has changed, with the row lit before; both tips are marked, so the old
// one is erased and the new one painted.
void MultiSelectPopup::MarkLook(int before) {
  // With the half pixel that the strokes along the edges reach beyond them.
  SetAreaDirty({panel_.left - 3, panel_.top - 1, panel_.right + 3, panel_.bottom + 7});
  for (const int row : {before, hover_.Get()})
    if (const ui::Rect tip = TipArea(row); !tip.IsEmpty()) SetAreaDirty(tip.Inset(-1));
}

void MultiSelectPopup::DrawHelpTip(ui::Canvas& canvas) const {
  const int row = hover_.Get();
  std::vector<std::string> lines;
  const ui::Rect area = TipArea(row, &lines);
  if (area.IsEmpty()) return;
  // Needs no check before use: TipArea gives a non-empty area just for a row whose parameter has
  // help.
  const auto help = Context().Params().HelpFor(items_[static_cast<size_t>(row)].param);
  // Takes off the shadow that TipArea included for repainting.
  const ui::Rect tip = {area.left, area.top, area.right - kTipShadow, area.bottom - kTipShadow};
  const ui::Color accent = HelpCategoryColor(help->category);
  canvas.FillRoundRect(tip.Moved(kTipShadow, kTipShadow), 6, ui::Argb(90, 0, 0, 0));
  canvas.FillRoundRect(tip, 6, Skin(SkinRole::Panel, ui::Argb(248, 22, 23, 30)));
  canvas.StrokeRoundRect(tip, 6, accent.WithAlpha(150), ui::Pen(1));
  canvas.FillRoundRect({tip.left, tip.top + 5, tip.left + 3, tip.bottom - 5}, 1.5f, accent.WithAlpha(235));
  canvas.Text(help->title, {tip.left + 9, tip.top + 7, tip.right - 9, tip.top + 24},
              {.size = 11, .color = accent, .align = ui::Align::Left, .valign = ui::VAlign::Top});
  for (size_t i = 0; i < lines.size(); ++i) {
    const float y = tip.top + 25 + kTipLine * static_cast<float>(i);
    canvas.Text(lines[i], {tip.left + 9, y, tip.right - 9, y + kTipLine},
                {.size = 10.5f,
                 .color = Skin(SkinRole::Text, ui::Argb(238, 214, 220, 228)),
                 .align = ui::Align::Left,
                 .valign = ui::VAlign::Top});
  }
}

void MultiSelectPopup::OnMouseDown(const ui::MouseEvent& event) {
  // Returns at once, so nothing here touches the pop-up after its removal. A click on the title or
  // the inset lies inside the panel and does nothing.
  if (!panel_.Contains(event.pos)) return Close();
  if (const int row = RowAt(event.pos); row >= 0) {
    ToggleCheckItem(Context(), items_[static_cast<size_t>(row)]);
    MarkLook(hover_.Get());
  }
}

void MultiSelectPopup::OnMouseOver(const ui::MouseEvent& event) {
  // Read before Set replaces it, or the tip of the row just left would stay on screen.
  const int before = hover_.Get();
  if (hover_.Set(RowAt(event.pos))) MarkLook(before);
}

void MultiSelectPopup::OnMouseOut() {
  const int before = hover_.Get();
  if (hover_.Set(-1)) MarkLook(before);
}

bool MultiSelectPopup::OnKeyDown(const ui::KeyEvent& event) {
  if (event.key != ui::Key::Escape) return false;
  Close();
  return true;
}

}  // namespace editor
