/*
 * Draws a compact field showing the current choice of a parameter, and the list that opens over
 * the whole editor to change it. A press on the field copies its labels, current row and two
 * callbacks into a setup, from which the scene's popups build the list; a chosen row travels back
 * through a weak reference to the field's SelectIndex, as a wheel turn over the field does
 * directly. Rows are numbered as the field's items throughout, also while the list is scrolled.
 * The field's picture is kept between draws and made anew when the look describing it changes.
 */
#include "editor/widgets/dropdown.h"

#include <algorithm>
#include <cmath>

#include "editor/widgets/glyphs.h"

namespace editor {
namespace {

constexpr float kDefaultBoxHeight = 22;
constexpr float kLargestFieldText = 10;
constexpr float kSmallestFieldText = 7;
constexpr float kFitTolerance = 0.5f;
constexpr float kFieldRadius = 4;
constexpr ui::Color kGreyVeil = ui::Argb(190, 8, 10, 16);

// The open list.
constexpr float kRowHeight = 26, kTopMargin = 6, kBoxPadding = 12;
// The glyph column includes a gap of 6, so a glyph itself gets 22 - 6 = 16 px of width.
constexpr float kMarkColumn = 14, kGlyphColumn = 22;
constexpr float kEdgeGap = 4, kAnchorGap = 2;
constexpr float kMinListWidth = 140;
constexpr float kListTextSize = 12.5f;
constexpr ui::Color kEditorDim = ui::Argb(70, 0, 0, 0);
constexpr ui::Color kListShadow = ui::Argb(120, 0, 0, 0);
constexpr ui::Color kStrikeThrough = ui::Argb(170, 235, 120, 120);

/// A row's own glyph kind where one is given, else the kind of every row.
int RowGlyphKind(const std::vector<int>& kinds, int every, int row) {
  return row >= 0 && row < static_cast<int>(kinds.size()) ? kinds[static_cast<size_t>(row)] : every;
}

ui::TextStyle FieldText(float size, ui::Color color) {
  return {.size = size, .color = color, .align = ui::Align::Left, .valign = ui::VAlign::Middle};
}

/// How an item name and a caption fit into a field box.
struct FieldTextFit {
  float size, left, right, captionWidth;
};

// The caption is set one size smaller than the item name and brings a gap of 6 with it; an empty
// one takes no room at all.
float CaptionWidth(const std::string& caption, float size) {
  return caption.empty() ? 0 : ui::TextWidth(caption, size - 1) + 6;
}

/// Normal margins first, then tight ones, then a smaller size, towards 7 in at most seven steps. What still does not
/// fit is cut to an ellipsis by the caller, so that it never runs into the chevron.
FieldTextFit FitText(const ui::Rect& box, const std::string& caption, const std::string& item, float fontSize) {
  const float s0 = std::min(kLargestFieldText, fontSize);
  FieldTextFit fit{s0, box.left + 8, box.right - 26, CaptionWidth(caption, s0)};
  const auto total = [&] { return fit.captionWidth + ui::TextWidth(item, fit.size); };
  const auto available = [&] { return fit.right - fit.left; };
  if (available() >= total()) return fit;
  // The tight right margin of 19 still ends 3 px before the chevron, whose left end lies 16 px
  // from the box's right edge.
  fit.left = box.left + 4;
  fit.right = box.right - 19;
  if (available() >= total()) return fit;

  const auto remeasure = [&](float size) {
    fit.size = size;
    fit.captionWidth = CaptionWidth(caption, size);
  };
  const float c = fit.captionWidth, t = total();
  // The first guess holds the caption's width fixed and scales the name alone. With no caption, a
  // box 100 wide leaves 100 - 23 = 77; a name 90 wide at size 10 then gets 77 * 10 / 90, about
  // 8.6. A name at most 1 wide would make the quotient meaningless, so the size stays.
  const float s = t - c > 1 ? (available() - c) * s0 / (t - c) : s0;
  remeasure(s > s0 ? s0 : std::max(s, kSmallestFieldText));
  // Text widths need not scale evenly with size, and the caption has shrunk too, so the guess is
  // measured again and corrected. The factor 0.98 aims slightly low, and each pass takes off at
  // least 0.1 unless the smallest size stops it.
  for (int i = 0; i < 6 && available() + kFitTolerance < total() && fit.size > kSmallestFieldText; ++i) {
    const float cw = fit.captionWidth, tw = total();
    const float e = tw - cw > 1 ? (available() - cw) * fit.size / (tw - cw) * 0.98f : fit.size - 0.25f;
    const float m = std::min(e, fit.size - 0.1f);
    remeasure(m > s0 ? s0 : std::max(m, kSmallestFieldText));
  }
  return fit;
}

}  // namespace

void DrawFieldBox(ui::Canvas& canvas, const Palette& palette, const ui::Rect& box, bool hovered, float radius) {
  canvas.FillRoundRect(box, radius, palette[hovered ? Col::Button1 : Col::Button0]);
  canvas.StrokeRoundRect(box, radius, palette[Col::MenuField], ui::Pen(1));
}

void DrawDropArrow(ui::Canvas& canvas, const Palette& palette, const ui::Rect& box) {
  const float r = box.right, cy = box.CentreY();
  const ui::Point points[] = {{r - 16, cy - 2}, {r - 12, cy + 2}, {r - 8, cy - 2}};
  canvas.Polyline(points, palette[Col::Highlight2], ui::Pen(1.4f));
}

void DrawCurrentMark(ui::Canvas& canvas, const Palette& palette, const ui::Rect& rect) {
  canvas.FillCircle(rect.Centre(), 2.6f, palette[Col::Highlight2]);
}

// ---- The field

Dropdown::Dropdown(EditorContext& context, const ui::Rect& bounds, int param, std::vector<std::string> items,
                   float fontSize, int glyphKind)
    : Widget(context, bounds, param), items_(std::move(items)), fontSize_(fontSize), glyphKind_(glyphKind) {
  // The box's fill depends on the hover state, so entering and leaving must cause a redraw.
  SetRedrawsOnHover(true);
}

Dropdown::Dropdown(EditorContext& context, const ui::Rect& bounds, int param, std::vector<std::string> items,
                   std::vector<int> glyphKinds, float fontSize)
    : Dropdown(context, bounds, param, std::move(items), fontSize, 0) {
  // The shared kind is 0 here, so rows past the end of this list of kinds get no glyph.
  glyphKinds_ = std::move(glyphKinds);
}

int Dropdown::GlyphKind(int row) const { return RowGlyphKind(glyphKinds_, glyphKind_, row); }

void Dropdown::SetIndexGetter(std::function<int()> getter) {
  indexGetter_ = std::move(getter);
  // -2 is neither a row nor the -1 of a getter without an answer, so the next Tick takes up
  // whichever of these the new getter gives.
  lastPolledIndex_ = -2;
  SetDirty();
}

int Dropdown::SelectedIndex() const {
  const int n = static_cast<int>(items_.size());
  // The getter too is asked only past this line. The result is 0 even with no items, so a caller
  // must check it against the item count before indexing.
  if (ValueCount() == 0 || Param() == ui::kNoParam || !HasParamFacts() || n <= 1) return 0;
  if (indexGetter_)
    if (const int index = indexGetter_(); index >= 0) return std::min(index, n - 1);
  // Without a value table the rows divide 0..1 evenly: with five items, a value of 0.5 gives 4 *
  // 0.5 = row 2.
  if (valueTable_.empty()) return std::clamp(static_cast<int>(std::lround((n - 1) * Value())), 0, n - 1);
  // With a table, the plain value rounded to a whole number must equal an entry; if none does, the
  // result is -1, not the nearest row.
  const auto plain = static_cast<int>(std::lround(Context().Params().ToPlain(Param(), Value())));
  for (int i = 0; i < n && i < static_cast<int>(valueTable_.size()); ++i)
    if (valueTable_[static_cast<size_t>(i)] == plain) return i;
  return -1;
}

std::string Dropdown::ShownText() const {
  const int index = SelectedIndex();
  if (index >= 0 && index < static_cast<int>(items_.size())) return items_[static_cast<size_t>(index)];
  // A stored value that no row offers, such as one kept from another filter model, shows as itself.
  if (index < 0 && HasParamFacts())
    return Context().Params().DisplayText(Param(), Context().Params().ToPlain(Param(), Value()));
  return {};
}

double Dropdown::NormalizedForIndex(int index) const {
  const int n = static_cast<int>(items_.size());
  if (!valueTable_.empty() && index < static_cast<int>(valueTable_.size())) {
    const ParamFacts::Range range = HasParamFacts() ? ParamRange() : ParamFacts::Range{0, n - 1.0};
    // A table entry is mapped through the parameter's range: 6 in a range of 2..10 gives (6 - 2) /
    // 8 = 0.5. An empty range divides by 1 instead of 0.
    const double span = range.max > range.min ? range.max - range.min : 1;
    return (valueTable_[static_cast<size_t>(index)] - range.min) / span;
  }
  return n <= 1 ? 0 : static_cast<double>(index) / (n - 1);
}

void Dropdown::SelectIndex(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  // A choose callback replaces writing the parameter. Either way onSelect runs last, also when the
  // row was already the current one.
  if (choose_) {
    choose_(index);
    SetDirty();
  } else if (ValueCount() > 0 && Param() != ui::kNoParam) {
    SetValueFromUser(NormalizedForIndex(index));
  }
  if (onSelect) onSelect();
}

ui::Rect Dropdown::FieldBox() const {
  const float height = boxHeight_ > 0 ? boxHeight_ : kDefaultBoxHeight;
  ui::Rect box = Bounds();
  // Bounds taller than the box centre it, lower ones are kept. At the default height, bounds from
  // 0 to 40 give 9..31, and 10..30 after the inset.
  if (box.Height() > height)
    box = ui::Rect(box.left, box.CentreY() - height / 2, box.right, box.CentreY() + height / 2);
  return box.Inset(1);
}

void Dropdown::Draw(ui::Canvas& canvas) const {
  // Larger labels are sized by what shows of the picture, which the look does not hold.
  if (canvas.LargeLabels()) return DrawDirectly(canvas);
  const int index = SelectedIndex();
  ui::Look look;
  // Whatever DrawDirectly reads must be added to the look; a state or colour left out would leave
  // an old picture standing when it changes.
  look.Add(FieldBox()).Add(IsHovered()).Add(IsInactive()).Add(fontSize_);
  for (const Col col : {Col::Button0, Col::Button1, Col::MenuField, Col::Text5, Col::Text4, Col::Highlight2})
    look.Add(Pal(col));
  look.Add(std::string_view(caption_));
  const std::string shown = ShownText();
  look.Add(index).Add(std::string_view(shown));
  // Its box and arrow are strokes, which cost the graphics driver several passes each.
  kept_.Draw(canvas, DrawArea(), look, IsAttached() ? GetScene().NowMs() : 0,
             [this](ui::Canvas& inner) { DrawDirectly(inner); });
}

void Dropdown::DrawDirectly(ui::Canvas& canvas) const {
  const ui::Rect box = FieldBox();
  DrawFieldBox(canvas, Pal(), box, IsHovered(), kFieldRadius);
  const std::string name = ShownText();
  const FieldTextFit fit = FitText(box, caption_, name, fontSize_);
  ui::Rect text(fit.left, box.top, fit.right, box.bottom);
  if (!caption_.empty()) {
    // Its own width only, so that larger labels grow it no further than the gap before the name.
    const ui::Rect captionBox(text.left, text.top, std::min(text.left + fit.captionWidth, text.right), text.bottom);
    canvas.Text(ui::Ellipsized(caption_, captionBox.Width(), fit.size - 1), captionBox,
                FieldText(fit.size - 1, Pal(Col::Text5)));
    // The name starts where the caption ends. A caption that fills the box leaves no width, and
    // the name is then not drawn.
    text.left += fit.captionWidth;
  }
  // A name too long even at the smallest size is cut to what the room beside the chevron holds, with the half unit
  // that the fit allows.
  if (!name.empty() && text.Width() > 0)
    canvas.Text(ui::Ellipsized(name, text.Width() + kFitTolerance, fit.size), text,
                FieldText(fit.size, Pal(Col::Text4)));
  DrawDropArrow(canvas, Pal(), box);
  // The veil goes on last, so that it greys the text and the arrow along with the box.
  if (IsInactive()) canvas.FillRoundRect(box, kFieldRadius, kGreyVeil);
}

void Dropdown::Tick() {
  if (!indexGetter_) return;
  // The getter's answer can change without the parameter changing, so it is polled, and only a
  // different answer asks for a redraw.
  if (const int index = indexGetter_(); index != lastPolledIndex_) {
    lastPolledIndex_ = index;
    SetDirty();
  }
}

void Dropdown::OpenList() {
  if (!IsAttached()) return;
  // Separate list labels count only if there is one for each item, since the row chosen in the
  // list is used as an item index.
  const std::vector<std::string>& labels = listLabels_.size() == items_.size() ? listLabels_ : items_;
  // The glyph callback owns a copy of the kinds instead of pointing at this field. It is set even
  // when all kinds are 0, so the list reserves the glyph column in that case too.
  DropdownList::Setup setup{.anchor = Bounds(),
                            .labels = labels,
                            .current = SelectedIndex(),
                            .glyphs =
                                [&context = Context(), kinds = glyphKinds_, kind = glyphKind_](
                                    ui::Canvas& canvas, const ui::Rect& box, bool highlighted, int row) {
                                  if (const int rowKind = RowGlyphKind(kinds, kind, row); rowKind > 0)
                                    DrawItemGlyph(canvas, context, box, highlighted, rowKind);
                                },
                            .choose =
                                [self = ui::ControlRef(this)](int row) {
                                  // The list belongs to the scene's popups and not to the field,
                                  // so the reference is resolved only when a row is chosen, and
                                  // checked for null.
                                  if (auto* field = static_cast<Dropdown*>(self.Get())) field->SelectIndex(row);
                                },
                            .disabled = itemDisabled_};
  DropdownList::Open(Context(), std::move(setup));
}

void Dropdown::OnMouseDown(const ui::MouseEvent& event) {
  if (event.IsRight())
    OpenParamMenu(event.pos);
  else
    OpenList();
}

bool Dropdown::OnWheel(const ui::WheelEvent& event) {
  // Inside a scrolling container the turn is refused, so that scrolling past the field does not
  // change its value.
  if (InsideScrollingContainer(*this)) return false;
  const int n = static_cast<int>(items_.size());
  if (n <= 1 || event.delta == 0) return true;
  // Items that cannot be chosen are stepped over; with none beyond, the current one is applied again.
  const int step = event.delta > 0 ? 1 : -1;
  const int current = SelectedIndex();
  int target = current;
  if (current < 0) {
    // From a value that no row offers, the first row that can be chosen in the wheel's direction.
    for (int k = 0; k < n; ++k)
      if (const int i = step > 0 ? k : n - 1 - k; !IsItemDisabled(i)) {
        SelectIndex(i);
        break;
      }
    return true;
  }
  // A positive delta goes to higher rows: from row 2 with row 3 disabled, it lands on row 4.
  for (int i = current + step; i >= 0 && i < n; i += step)
    if (!IsItemDisabled(i)) {
      target = i;
      break;
    }
  SelectIndex(target);
  return true;
}

// ---- The open list

DropdownList& DropdownList::Open(EditorContext& context, Setup setup) {
  return context.GetScene().Popups().Add<DropdownList>(context, std::move(setup));
}

// The list's bounds are the whole scene, so presses outside its box reach it as well and can close
// it; box_ is the visible part.
DropdownList::DropdownList(EditorContext& context, Setup setup)
    : Widget(context, context.GetScene().Bounds()), setup_(std::move(setup)) {
  // The window keeps what the list shades, which comes back as it was when the list goes, but for what changed beneath
  // meanwhile: a list opened and closed draws the editor neither once more nor anew.
  SetCoversBeneath(true);
  const ui::Rect editor = Bounds(), anchor = setup_.anchor;
  size_t longest = 0;
  for (const std::string& label : setup_.labels) longest = std::max(longest, label.size());
  const float glyphs = setup_.glyphs ? kGlyphColumn : 0;
  // The width is estimated from the longest label's bytes, not measured: 20 bytes with glyphs give
  // 20 * 12.5 * 0.62 + 30 + 22 = 207.
  const float width =
      std::max({kMinListWidth, anchor.Width(), static_cast<float>(longest) * kListTextSize * 0.62f + 30 + glyphs});

  // A list taller than the editor shows as many rows as fit, and scrolls.
  const int rows = static_cast<int>(setup_.labels.size());
  // An editor 600 high has room for (600 - 8 - 12) / 26 = 22 whole rows. At least one row is
  // allowed for, however low the editor is.
  const int fitting = std::max(1, static_cast<int>((editor.Height() - 2 * kEdgeGap - kBoxPadding) / kRowHeight));
  visibleRows_ = std::min(rows, fitting);
  const float height = static_cast<float>(visibleRows_) * kRowHeight + kBoxPadding;

  float top = anchor.bottom + kAnchorGap;
  // Below the anchor if it fits, else above: in an editor 600 high, five rows (142 px) under an
  // anchor at 500..522 would end at 666, so the top becomes 500 - 2 - 142 = 356. The clamp after
  // it may let the list cover its anchor.
  if (top + height > editor.bottom - kEdgeGap) top = anchor.top - kAnchorGap - height;
  top = std::max(top, editor.top + kEdgeGap);
  float left = anchor.left;
  if (left + width > editor.right - kEdgeGap) left = editor.right - kEdgeGap - width;
  left = std::max(left, editor.left + kEdgeGap);
  box_ = ui::Rect::Sized(left, top, width, height);
  // This puts the current row near the middle: row 15 of 30 with ten visible starts the list at
  // row 10. It needs visibleRows_, so it comes last; a current row of -1 starts at the top.
  ScrollTo(setup_.current - visibleRows_ / 2);
}

void DropdownList::ScrollTo(int firstRow) {
  const int rows = static_cast<int>(setup_.labels.size());
  // Drawing indexes the labels from firstRow_ without a check, and this clamp keeps the last
  // visible row within them.
  firstRow_ = std::clamp(firstRow, 0, std::max(0, rows - visibleRows_));
  // Other rows now lie under the pointer, so the highlight is dropped until the pointer moves
  // again.
  hover_.Set(-1);
  SetDirty();
}

int DropdownList::RowAt(float y) const {
  if (y < box_.top || y >= box_.bottom) return -1;
  const float d = y - (box_.top + kTopMargin);
  // This has to precede the cast, which rounds towards zero and would turn a point in the top
  // margin into the first row.
  if (d < 0) return -1;
  // With the box at 100 and firstRow_ at 10, y = 160 gives d = 54, so 54 / 26 = 2 and the result
  // is row 12.
  const int shown = static_cast<int>(d / kRowHeight);
  if (shown >= visibleRows_) return -1;
  const int row = firstRow_ + shown;
  return row < static_cast<int>(setup_.labels.size()) ? row : -1;
}

ui::Rect DropdownList::RowRect(int row) const {
  const float top = box_.top + kTopMargin + static_cast<float>(row - firstRow_) * kRowHeight;
  return {box_.left + 3, top, box_.right - 3, top + kRowHeight};
}

void DropdownList::Draw(ui::Canvas& canvas) const {
  canvas.FillRect(Bounds(), kEditorDim);
  canvas.FillRoundRect({box_.left - 2, box_.top + 2, box_.right + 2, box_.bottom + 6}, 6, kListShadow);
  DrawFieldBox(canvas, Pal(), box_, false, 6);
  const float glyphs = setup_.glyphs ? kGlyphColumn : 0;
  const auto clip = canvas.Clip(box_);
  for (int i = firstRow_; i < firstRow_ + visibleRows_; ++i) {
    const ui::Rect row = RowRect(i);
    // A disabled row never shows as hovered, but it can still be marked as the current one.
    const bool disabled = IsRowDisabled(i), current = i == setup_.current, hovered = hover_.Is(i) && !disabled;
    if (hovered)
      canvas.FillRect(row, Pal(Col::Button2));
    else if (current)
      canvas.FillRect(row, Pal(Col::Button1));
    if (current) DrawCurrentMark(canvas, Pal(), row.LeftStrip(kMarkColumn));
    if (setup_.glyphs)
      setup_.glyphs(canvas, {row.left + kMarkColumn, row.top + 3, row.left + kMarkColumn + glyphs - 6, row.bottom - 3},
                    current || hovered, i);
    const ui::Rect text(row.left + kMarkColumn + glyphs + 2, row.top, row.right - 8, row.bottom);
    ui::Color color = Pal(current ? Col::Text7 : Col::Text8);
    if (disabled) color = color.WithAlpha(static_cast<int>(color.a * 0.35f));
    const std::string& label = setup_.labels[static_cast<size_t>(i)];
    if (!label.empty()) canvas.Text(label, text, FieldText(kListTextSize, color));
    if (disabled)
      canvas.Line({text.left, row.CentreY()}, {text.left + std::min(110.0f, text.Width()), row.CentreY()},
                  Themed(kStrikeThrough), ui::Pen(1.2f));
  }
  // Where rows lie beyond the box, a chevron says so.
  const auto chevron = [&](float y, float direction) {
    const float x = box_.CentreX();
    // Direction 1 puts the tip above the ends, pointing up; -1 turns it down.
    const ui::Point points[] = {{x - 5, y + direction * 2}, {x, y - direction * 2}, {x + 5, y + direction * 2}};
    canvas.Polyline(points, Pal(Col::Highlight2), ui::Pen::Round(1.4f));
  };
  if (firstRow_ > 0) chevron(box_.top + kTopMargin / 2 + 0.5f, 1);
  if (firstRow_ + visibleRows_ < static_cast<int>(setup_.labels.size()))
    chevron(box_.bottom - kTopMargin / 2 - 0.5f, -1);
}

void DropdownList::Choose(int row) {
  // The callback is copied first because closing removes the list, and setup_ may go with it; no
  // member may be used after Close.
  auto choose = setup_.choose;
  Close();
  if (choose) choose(row);
}

void DropdownList::Close() { Remove(); }

void DropdownList::OnMouseDown(const ui::MouseEvent& event) {
  if (!box_.Contains(event.pos)) return Close();
  const int row = RowAt(event.pos.y);
  // A press on the margin or on a disabled row leaves the list open; only one outside the box
  // closes it without a choice.
  if (row >= 0 && !IsRowDisabled(row)) Choose(row);
}

void DropdownList::OnMouseOver(const ui::MouseEvent& event) {
  if (hover_.Set(RowAt(event.pos.y))) SetDirty();
}

void DropdownList::OnMouseOut() {
  if (hover_.Set(-1)) SetDirty();
}

bool DropdownList::OnWheel(const ui::WheelEvent& event) {
  if (event.delta != 0)
    ScrollTo(firstRow_ + (event.delta > 0 ? -1 : 1) * std::max(1, static_cast<int>(std::abs(event.delta))));
  return true;
}

bool DropdownList::OnKeyDown(const ui::KeyEvent& event) {
  if (event.key != ui::Key::Escape) return false;
  Close();
  return true;
}

}  // namespace editor
