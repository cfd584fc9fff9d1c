/*
 * Runs a row of tabs with a gliding underline, and a frame that outlines one tab of a row. The
 * chosen tab lives in an integer owned by the page, which a press writes and every tick reads
 * again. The tick also fetches masks and suffix into members, moves the underline's spring and
 * asks for a redraw only when the picture changes; drawing uses those stored results. Once the
 * underline rests, the strip is shown from kept pixels. A press followed by a drag can carry a
 * tab's modulation source through the drag state shared in the context.
 */
#include "editor/widgets/tab_strip.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace editor {
namespace {

// How far the pointer must move from the press before a source drag begins.
constexpr float kDragStartPx = 6;
// Distance is in tabs and speed in tabs per second; both must be below their limit for the spring
// to rest.
constexpr double kSettledDistance = 0.005, kSettledSpeed = 0.01;
// The underline is drawn this far apart from its target at the least, in units: the spring's last creeping steps, a
// few hundredths of a pixel, would draw it again where it stands to the eye and to the pixel. A sixteenth of a unit
// still moves the ends of its line by some levels at the smallest scale.
constexpr double kUnderlineStepUnits = 1.0 / 16;

}  // namespace

void TabSpring::Advance(double seconds) {
  // After a stall the spring catches up by 0.1 s at most, which takes seven steps; a negative time
  // moves nothing.
  double remaining = std::clamp(seconds, 0.0, kMaxFrameSeconds);
  // A long frame is taken in short steps: one step of more than 2 / stiffness would make the spring diverge.
  while (remaining > 0) {
    const double dt = std::min(remaining, kMaxStepSeconds);
    remaining -= dt;
    // Velocity comes first and the position then uses the new one. From rest, one tab away, a 16
    // ms step gives a velocity of 7.74 and a move of 0.124 tabs. Damping below 1 lets the line
    // overshoot slightly.
    velocity += (kStiffness * kStiffness * (target - position) - 2 * kDamping * kStiffness * velocity) * dt;
    position += velocity * dt;
  }
  // Landing exactly on the target makes `IsMoving` false, as it compares for equality; until then
  // the strip's pixels are not kept.
  if (std::abs(target - position) < kSettledDistance && std::abs(velocity) < kSettledSpeed) {
    position = target;
    velocity = 0;
  }
}

TabStrip::TabStrip(EditorContext& context, const ui::Rect& bounds, std::vector<std::string> labels, int& selected,
                   std::function<void(int)> onSelect, std::vector<ui::Color> dotColors,
                   std::vector<uint8_t> dragSources)
    : Widget(context, bounds),
      labels_(std::move(labels)),
      selected_(selected),
      onSelect_(std::move(onSelect)),
      dotColors_(std::move(dotColors)),
      dragSources_(std::move(dragSources)) {
  // The underline starts at rest under the chosen tab, so a newly built strip does not glide in
  // from the first one.
  underline_.position = underline_.target = shownPosition_ = selected_;
}

// Returns -1 outside the tabs. In a strip 304 px wide with three tabs, each is 100 px after the 2
// px margins, and 150 px from the left edge is tab 1. The test for a negative offset must come
// before the cast, which would round -0.5 to tab 0.
int TabStrip::TabAt(float x) const {
  const int n = TabCount();
  const float offset = x - (Bounds().left + 2);
  if (n == 0 || offset < 0) return -1;
  const int tab = static_cast<int>(offset / ((Bounds().Width() - 4) / static_cast<float>(n)));
  return tab < n ? tab : -1;
}

ui::Rect TabStrip::TabCell(int tab) const {
  const ui::Rect& b = Bounds();
  const float w = (b.Width() - 4) / static_cast<float>(TabCount());
  const float left = b.left + 2 + static_cast<float>(tab) * w;
  return {left, b.top + 1, left + w, b.bottom - 1};
}

// Drawing reads only what is stored here and never calls the masks or the suffix itself. A
// callback that is not set counts as 0 or as empty text.
void TabStrip::FollowState() {
  const int disabled = disabledMask ? disabledMask() : 0, active = activeMask ? activeMask() : 0;
  std::string text = suffix ? suffix() : std::string();
  if (disabled == disabledBits_ && active == activeBits_ && text == suffixText_) return;
  disabledBits_ = disabled;
  activeBits_ = active;
  suffixText_ = std::move(text);
  SetDirty();
}

void TabStrip::Tick() {
  const int64_t now = GetScene().NowMs();
  // The first tick has no earlier time to measure from and takes one spring step.
  const double seconds = hasTicked_ ? static_cast<double>(now - lastTickMs_) / 1000 : TabSpring::kMaxStepSeconds;
  lastTickMs_ = now;
  hasTicked_ = true;

  FollowState();
  // The page may change its integer without a press here, and the underline follows that too.
  underline_.target = selected_;
  if (underline_.IsMoving()) underline_.Advance(seconds);
  const double tabWidth = (Bounds().Width() - 4) / std::max(1, TabCount());
  const double step = tabWidth > 0 ? kUnderlineStepUnits / tabWidth : 1;
  // Rounds the distance from the target, not the position itself, so the resting place is always
  // exact. With tabs 100 units wide a step is 1/1600 of a tab.
  const double shown = underline_.target + std::round((underline_.position - underline_.target) / step) * step;
  if (std::exchange(shownPosition_, shown) != shown) SetDirty();
}

void TabStrip::Draw(ui::Canvas& canvas) const {
  if (TabCount() == 0) return;
  // Larger labels are sized by what shows of the picture, which the look below does not hold.
  if (canvas.LargeLabels()) return DrawDirectly(canvas);
  // A change of page draws every strip of the page shown, each tab an outline, a label and its dot: a strip as it was,
  // over what it was drawn on before, shows the pixels kept from then.
  // Its underline glides after a change of tab or page: kept only once it rests.
  kept_.Draw(
      canvas, DrawArea(), LookOf(), IsAttached() ? GetScene().NowMs() : 0,
      [this](ui::Canvas& inner) { DrawDirectly(inner); }, !underline_.IsMoving());
}

// All that the drawing below reads.
ui::Look TabStrip::LookOf() const {
  ui::Look look;
  look.Add(Bounds()).Add(selected_).Add(LitTab()).Add(underline_.position);
  // Whether there is an active mask counts apart from its bits: with all bits 0 the tabs still
  // show empty rings.
  look.Add(disabledBits_).Add(activeBits_).Add(static_cast<bool>(activeMask));
  for (const Col col : {Col::Accent0, Col::Panel1, Col::KnobBody8, Col::Text3, Col::Text4}) look.Add(Pal(col));
  for (const ui::Color color : dotColors_) look.Add(color);
  look.Add(labels_.size()).Add(std::string_view(suffixText_));
  for (const std::string& label : labels_) look.Add(std::string_view(label));
  return look;
}

void TabStrip::DrawDirectly(ui::Canvas& canvas) const {
  const int n = TabCount();
  const ui::Rect& b = Bounds();
  const ui::Color accent = Pal(Col::Accent0);
  canvas.FillRoundRect(b, 8, Pal(Col::Panel1));
  for (int i = 0; i < n; ++i) {
    const ui::Rect cell = TabCell(i);
    const ui::Rect inner = cell.Inset(0.5f), outline = cell.Inset(1);
    const bool selected = i == selected_, hovered = i == LitTab();
    if (selected) {
      canvas.FillRoundRect(inner, 3, Pal(Col::KnobBody8));
      canvas.FillRoundRect(inner, 3, accent.WithAlpha(26));
      canvas.FillRoundRect({cell.left + 4, cell.top + 1, cell.right - 4, cell.top + 3}, 1, accent.WithAlpha(235));
      canvas.StrokeRoundRect(outline, 3, accent.WithAlpha(150), ui::Pen(1.2f));
    } else {
      if (hovered) canvas.FillRoundRect(inner, 3, Pal(Col::Panel1));
      canvas.StrokeRoundRect(outline, 3, Pal(Col::Text4).WithAlpha(hovered ? 150 : 100), ui::Pen(1));
    }
    float shift = 0;
    const ui::Point dot(cell.left + 10, cell.CentreY());
    // A tab with a dot colour ignores the active mask. Either kind of dot moves the label's box 12
    // px to the right.
    if (i < static_cast<int>(dotColors_.size())) {
      const ui::Color color = dotColors_[static_cast<size_t>(i)];
      canvas.FillCircle(dot, selected ? 4.5f : 3.6f, selected ? color : color.Faded(0.45f));
      shift = 12;
    } else if (activeMask) {
      if (activeBits_ >> i & 1) {
        canvas.FillCircle(dot, 5.5f, accent.WithAlpha(70));
        canvas.FillCircle(dot, 3.6f, accent);
      } else {
        canvas.StrokeCircle(dot, 3.4f, Pal(Col::Text4).WithAlpha(120), ui::Pen(1));
      }
      shift = 12;
    }
    canvas.Text(labels_[static_cast<size_t>(i)] + suffixText_, {cell.left + shift, cell.top, cell.right, cell.bottom},
                {.size = 10, .color = Pal(selected ? Col::Text3 : Col::Text4)});
    // Greying is only a look: `OnMouseDown` does not test this mask.
    if (disabledBits_ >> i & 1) canvas.FillRoundRect(inner, 3, ui::Argb(150, 8, 10, 16));
  }
  const float w = (b.Width() - 4) / static_cast<float>(n);
  // Adding 0.5 puts the line under the middle of the tab. `h` is half its length, so a tab of 100
  // px has a line of 55 px, with a fainter, thicker one reaching 2 px further at each end.
  const float x = b.left + 2 + static_cast<float>(shownPosition_ + 0.5) * w, h = 0.55f * w / 2, y = b.bottom - 2;
  canvas.Line({x - h - 2, y}, {x + h + 2, y}, accent.WithAlpha(70), ui::Pen(4.5f));
  canvas.Line({x - h, y}, {x + h, y}, accent, ui::Pen(2));
}

void TabStrip::OnMouseDown(const ui::MouseEvent& event) {
  const int tab = TabAt(event.pos.x);
  if (tab < 0) return;
  // A right press with a menu builder does not select the tab; without one it acts like a left
  // press.
  if (event.IsRight() && menuBuilder) {
    ui::Menu menu;
    menuBuilder(tab, menu);
    if (!menu.items.empty()) ui::ShowMenu(*this, std::move(menu), ui::Rect::Around(event.pos, 1, 1));
    return;
  }
  if (tab != selected_) {
    // Written before the callback, which can then read the new choice from the page's integer. The
    // strip must outlive that call, as its members are still used below.
    selected_ = tab;
    if (onSelect_) onSelect_(tab);
    SetDirty();
  }
  pressedTab_ = tab;
  draggingSource_ = false;
}

void TabStrip::OnMouseDrag(const ui::MouseEvent& event) {
  // Tabs beyond the end of the source list, or with source 0, cannot be dragged.
  if (pressedTab_ < 0 || pressedTab_ >= static_cast<int>(dragSources_.size())) return;
  const uint8_t source = dragSources_[static_cast<size_t>(pressedTab_)];
  if (source == 0) return;
  ModDragState& drag = Context().modDrag;
  if (!draggingSource_) {
    const ui::Point moved = event.FromPress();
    // Compares squares to spare a root: a move of (4, 4) gives 32, below 36, and waits; (5, 4)
    // gives 41 and starts the drag.
    if (moved.x * moved.x + moved.y * moved.y < kDragStartPx * kDragStartPx) return;
    // The drag starts at the press, not at the point where the threshold was passed.
    drag = {.active = true, .source = source, .start = event.pressPos, .current = event.pressPos};
    draggingSource_ = true;
  }
  drag.current = event.pos;
  Context().ShowModDrag();
}

void TabStrip::OnMouseUp(const ui::MouseEvent& event) {
  if (draggingSource_) {
    // A cancelled drag skips the drop but still clears the shared state. `pressedTab_` gives the
    // source here, so it is reset only at the end.
    if (!event.cancelled) DropModulation(Context(), dragSources_[static_cast<size_t>(pressedTab_)], event.pos, this);
    Context().modDrag = {};
    draggingSource_ = false;
    // Called after the reset, so that it works from the cleared state.
    Context().ShowModDrag();
  }
  pressedTab_ = -1;
}

void TabStrip::OnMouseOver(const ui::MouseEvent& event) {
  // `LitTab` depends on `hover_`, so the old lit tab has to be taken before the change.
  const int before = LitTab();
  hover_.Set(TabAt(event.pos.x));
  MarkLit(before);
}

void TabStrip::OnMouseOut() {
  const int before = LitTab();
  hover_.Set(-1);
  MarkLit(before);
}

// Redraws just the cell that loses the light and the one that gains it, each grown by 1 px. Moving
// between the chosen tab and the outside changes nothing, since both give -1.
void TabStrip::MarkLit(int before) {
  if (const int now = LitTab(); now != before)
    for (const int tab : {before, now})
      if (tab >= 0 && tab < TabCount()) SetAreaDirty(TabCell(tab).Inset(-1));
}

// ---- The frame around a selected page tab

TabSelFrame::TabSelFrame(EditorContext& context, const ui::Rect& row, int count, std::function<int()> selected,
                         float roundness)
    : Decoration(context, row), count_(std::max(count, 1)), selected_(std::move(selected)), roundness_(roundness) {}

// Asks for the selection on every tick, as nothing reports a change, and redraws only when it
// differs from the last one seen.
void TabSelFrame::Tick() {
  if (const int shown = selected_ ? selected_() : -1; shown != shown_) {
    shown_ = shown;
    SetDirty();
  }
}

void TabSelFrame::Draw(ui::Canvas& canvas) const {
  const int index = selected_ ? selected_() : -1;
  // No callback, or an index outside the row, draws no frame.
  if (index < 0 || index >= count_) return;
  const ui::Rect cell = Bounds().Column(index, count_);
  // The 0.75 px is half the pen, so the stroke's outer edge lies on the cell's edge. A cell of 80
  // x 24 px with a roundness of 0.5 gives 12 * 0.5 - 0.75 = 5.25.
  const float corner = std::max(0.0f, std::min(cell.Width(), cell.Height()) / 2 * roundness_ - 0.75f);
  // Only the ends of the row are rounded: the first tab gets one corner, the last the other, and a
  // single tab both.
  const ui::Corners corners(index == 0 ? corner : 0, index == count_ - 1 ? corner : 0, 0, 0);
  canvas.StrokeRoundRect(cell.Inset(0.75f), corners, Pal(Col::TabSel0).WithAlpha(235), ui::Pen(1.5f));
}

}  // namespace editor
