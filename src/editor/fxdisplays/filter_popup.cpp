/*
 * Builds, lays out and draws a window or panel over the three voice filters, in one of three
 * layouts chosen at construction. The constructor creates the child widgets with empty rectangles,
 * and OnResize places them from PlotRect, the one source of the plot's position. Open and Close
 * switch the flag that drawing and Tick obey, and the floating layout also keeps its place in the
 * context's state, so that a rebuilt window can return to it. On each Tick the floating controls
 * are greyed, hidden or refilled to suit the filters' current models. The control columns are
 * plain vectors, so the order in which BuildControls fills them is the order PlaceControls
 * indexes.
 */
#include "editor/fxdisplays/filter_popup.h"

#include <algorithm>
#include <string>

#include "editor/fxdisplays/filter_plot.h"
#include "editor/modsources/live_value_strip.h"
#include "editor/oscillator/mod_trace.h"
#include "editor/pages/greying.h"
#include "editor/pages/page_frame.h"
#include "editor/voice/filter_section.h"
#include "editor/voice/filter_type_list.h"
#include "editor/voice/voice_controls.h"
#include "model/params/param_families.h"

namespace editor {
namespace {

constexpr int kFilters = 3;
constexpr int kTracePeriodMs = 33;
/// The least plot that has room for the trace and the strip.
constexpr float kTraceMinWidth = 60, kTraceMinHeight = 40;
// At the floating size of 480 by 424 the rows just fit: the plot ends at 126, the controls begin
// at 154, the first column's last row ends at 402 and the footer starts at 410. Raising any of
// these heights means raising kFloatingHeight too.
constexpr float kFloatingHeader = 28, kEmbeddedHeader = 16, kFloatingMargin = 8, kEmbeddedMargin = 6;
constexpr float kFloatingPlotHeight = 90, kEmbeddedPlotHeightMost = 80;
constexpr float kColumnHeadHeight = 16, kFooterHeight = 14;
constexpr float kKnobRow = 64, kListRow = 20, kRowGap = 4, kKnobDiameter = 34;

// The two escapes are the UTF-8 bytes of a middle dot. The space after them also ends the hex
// escape, which would otherwise swallow any hex digit that followed.
constexpr const char* kFooter = "Serial chain \xc2\xb7 OSC F1/F2/F3 binds on each OSC panel";

struct ColumnLook {
  const char* title;
  ui::Color fill, text;
};
const ColumnLook kColumnLooks[kFilters] = {{"FILTER 1", ui::Rgb(30, 50, 60), ui::Argb(220, 100, 220, 255)},
                                           {"FILTER 2", ui::Rgb(50, 30, 60), ui::Argb(220, 200, 140, 255)},
                                           {"FILTER 3", ui::Rgb(30, 60, 50), ui::Argb(180, 255, 220, 255)}};

/// Each filter's list: its five main settings, its envelope's eleven, then those of its models that have a label.
template <size_t F>
std::array<LiveParamRow, 22> WatchRow() {
  // The row count is part of the return type: an entry too many does not compile, but one too few
  // leaves an empty row at the end, so change both together.
  const auto& ids = kFilterIds;
  return {{{ids.cutoff[F], "Cut"},        {ids.resonance[F], "Res"},
           {ids.drive[F], "Drv"},         {ids.crossFm[F], "XFM"},
           {ids.mix[F], "Mix"},           {ids.keyTrack[F], "KT"},
           {ids.envAmount[F], "Amt"},     {ids.envDelay[F], "Dly"},
           {ids.envAttack[F], "Atk"},     {ids.envHold[F], "Hld"},
           {ids.envDecay[F], "Dec"},      {ids.envSustain[F], "Sus"},
           {ids.envRelease[F], "Rel"},    {ids.envAttackPower[F], "APw"},
           {ids.envDecayPower[F], "DPw"}, {ids.envReleasePower[F], "RPw"},
           {ids.combFeedback[F], "CFb"},  {ids.combDamp[F], "CDp"},
           {ids.combCross[F], "CXs"},     {ids.svfMorph[F], "SvM"},
           {ids.vowelMorph[F], "VwM"},    {ids.formantY[F], "VwY"}}};
}
// Static storage, because the trace and the strip are handed spans into these arrays rather than
// arrays of their own.
const std::array<LiveParamRow, 22> kWatchLists[kFilters] = {WatchRow<0>(), WatchRow<1>(), WatchRow<2>()};

}  // namespace

std::span<const LiveParamRow> FilterWatchList(int filter) {
  // Both -1 and 3 give the first filter's list, so the plot's special filter numbers are harmless
  // here.
  return kWatchLists[filter >= 1 && filter < kFilters ? filter : 0];
}

/// The recent modulation of the watched filter's most modulated setting, drawn over the plot.
class TripleFilterPopup::Trace : public Widget {
 public:
  Trace(EditorContext& context, int filter) : Widget(context, {}), watched_(FilterWatchList(filter)) {
    SetIgnoresMouse(true);
  }
  void Watch(int filter) { watched_ = FilterWatchList(filter); }
  void Tick() override {
    // A redraw is asked for only when Follow reports one, so an unchanged trace costs no drawing.
    if (trace_.Follow(Context(), watched_, kTracePeriodMs, Context().RedrawDue(*this, kTracePeriodMs))) SetDirty();
  }
  void Draw(ui::Canvas& canvas) const override { trace_.Draw(canvas, Bounds()); }

 private:
  std::span<const LiveParamRow> watched_;
  ModTrace trace_;
};

// The popup starts hidden and closed, and Open must be called before it shows.
TripleFilterPopup::TripleFilterPopup(EditorContext& context, const ui::Rect& bounds, Layout layout, int filter)
    : Widget(context, bounds),
      layout_(layout),
      bodyFill_(Skin(SkinRole::Panel, ui::Rgb(48, 48, 48))),
      bodyFrame_(Skin(SkinRole::Frame, ui::Argb(190, 72, 190, 165))) {
  SetOpaqueGround(true);
  // Plot only, trace_ and strip_ stay null. Code that uses them has to test for that, and Strip()
  // may be called only in the other two layouts.
  const bool plotOnly = layout == Layout::PlotOnly;
  plot_ = &Add<FilterResponsePlot>(context, ui::Rect{}, plotOnly ? filter : FilterResponsePlot::kAllFilters,
                                   layout == Layout::Floating);
  if (!plotOnly) {
    // Here `filter` only picks which settings are watched at first; SetWatchedFilter changes it
    // later.
    trace_ = &Add<Trace>(context, filter);
    strip_ = &Add<LiveValueStrip>(context, ui::Rect{}, FilterWatchList(filter));
  }
  if (layout == Layout::Floating) BuildControls();
  SetIgnoresMouse(layout != Layout::Floating);
  SetHidden(true);
}

// Fills each column in a fixed order: 0 to 2 the cutoff, resonance and drive knobs, 3 the model, 4
// the type, 5 the slope. The first column goes on with 6 to 8 for key tracking and envelope, 9 and
// 10 for the comb and 11 for the vowel. PlaceControls finds them by these numbers, so a control
// inserted in between moves all those after it.
void TripleFilterPopup::BuildControls() {
  EditorContext& c = Context();
  const auto& ids = kFilterIds;
  for (size_t f = 0; f < kFilters; ++f) {
    const std::string name = "F" + std::to_string(f + 1) + " ";
    const int filter = static_cast<int>(f);
    columns_[f] = {AddParamKnob(c, *this, ids.cutoff[f], name + "Cut"),
                   AddParamKnob(c, *this, ids.resonance[f], name + "Res"),
                   AddParamKnob(c, *this, ids.drive[f], name + "Drv"), AddParamControl(c, *this, ids.model[f])};
    auto& type = Add<FilterTypeList>(c, filter);
    auto& slope = Add<FilterSlopeList>(c, filter);
    columns_[f].insert(columns_[f].end(), {&type, &slope});
    lists_[f] = {&type, &slope};
    // Each entry pairs a control with a pointer to the flag in FilterModelView that decides
    // whether it shows, so FollowModels needs no case for each control.
    modelled_.push_back({&type, filter, &FilterModelView::type});
    modelled_.push_back({&slope, filter, &FilterModelView::slope});
  }
  // The first filter's envelope, comb and vowel, as the page's filter group has always offered them here.
  for (ui::Control* control : {static_cast<ui::Control*>(AddParamKnob(c, *this, ids.keyTrack[0], "KeyTrk")),
                               static_cast<ui::Control*>(AddParamKnob(c, *this, ids.envAmount[0], "Env Amt")),
                               static_cast<ui::Control*>(AddParamKnob(c, *this, ids.envDecay[0], "Env Dec"))})
    columns_[0].push_back(control);
  const struct {
    ui::Control* control;
    bool FilterModelView::*shownOn;
  } kModelled[] = {{AddParamKnob(c, *this, ids.combFeedback[0], "CombFB"), &FilterModelView::comb},
                   {AddParamKnob(c, *this, ids.combDamp[0], "CombDmp"), &FilterModelView::comb},
                   {AddParamControl(c, *this, ids.vowel[0]), &FilterModelView::formant}};
  for (const auto& m : kModelled) {
    columns_[0].push_back(m.control);
    modelled_.push_back({m.control, 0, m.shownOn});
  }
  // Run once now, so that the controls already suit the models before the first Tick.
  FollowModels();
}

// As on the page's filter panel, each filter's model settings show only on the models that read them, and its knobs
// grey where the page's do, as the resonance on the comb.
void TripleFilterPopup::FollowModels() {
  // In the other layouts the columns and modelled_ are empty, so these loops touch no control.
  const GreyingTable& greying = Context().Greying();
  for (const std::vector<ui::Control*>& column : columns_)
    for (ui::Control* control : column) control->SetInactive(greying.Greyed(control->Param()));
  // A list shown again takes its model's rows before it is drawn.
  for (const auto& [type, slope] : lists_) {
    // The pairs are null outside the floating layout, which alone builds the lists.
    if (type) type->FollowModel();
    if (slope) slope->FollowModel();
  }
  // Reads the flag through the stored member pointer: when a model's view has `comb` false, both
  // comb knobs are hidden.
  for (const ModelledControl& m : modelled_)
    SetShown(m.control, FilterModelViewFor(FilterModelOf(Context(), m.filter)).*m.shownOn);
}

float TripleFilterPopup::HeaderHeight() const {
  return layout_ == Layout::Embedded ? kEmbeddedHeader : kFloatingHeader;
}

float TripleFilterPopup::Margin() const { return layout_ == Layout::Embedded ? kEmbeddedMargin : kFloatingMargin; }

// The flag is set before RememberPlace, which stores it with the bounds. Open does not put the
// popup into the scene; that is left to the caller.
void TripleFilterPopup::Open() {
  open_ = true;
  SetHidden(false);
  SetDirty();
  RememberPlace();
}

void TripleFilterPopup::Close() {
  open_ = false;
  // A drag or a lit cross left over from this showing would otherwise still be there when the
  // popup opens again.
  dragging_ = closeHovered_ = false;
  SetHidden(true);
  SetDirty();
  // A floating one lies among the scene's pop-ups, which take all input while they show: it leaves them.
  if (layout_ != Layout::Floating) return;
  // Only the flag is cleared; the stored bounds stay, so the last position is still known.
  Context().State<FloatingFiltersPlace>().open = false;
  if (IsAttached()) Remove();
}

// Unlike Close, this leaves open_ and the stored flag as they are, so whoever builds the new
// layout can tell that the window was open.
void TripleFilterPopup::Withdraw() {
  if (layout_ == Layout::Floating && IsAttached()) Remove();
}

void TripleFilterPopup::RememberPlace() {
  // Only the floating layout writes the place, so an embedded panel cannot overwrite it with its
  // own bounds.
  if (layout_ == Layout::Floating) Context().State<FloatingFiltersPlace>() = {Bounds(), open_};
}

void TripleFilterPopup::SetWatchedFilter(int filter) {
  // The trace and the strip must watch the same filter. The plot is not affected.
  if (trace_) trace_->Watch(filter);
  if (strip_) strip_->SetTable(FilterWatchList(filter));
}

// The extent is in the same coordinates as Bounds(), not measured from the popup's left edge, so
// it has to be set again if the panel moves.
void TripleFilterPopup::SetPlotExtent(float left, float right) {
  plotLeft_ = left;
  plotRight_ = right;
  // The popup's own bounds have not changed, so the children are placed again by a direct call.
  OnResize();
}

void TripleFilterPopup::SetPlotHeight(float height) {
  plotHeight_ = height;
  OnResize();
}

void TripleFilterPopup::SetBodyColours(ui::Color fill, ui::Color frame) {
  bodyFill_ = fill;
  bodyFrame_ = frame;
  SetDirty();
}

ui::Rect TripleFilterPopup::PlotRect() const {
  const ui::Rect& b = Bounds();
  if (layout_ == Layout::PlotOnly) return b;
  const float h = Margin(), g = HeaderHeight();
  const bool embedded = layout_ == Layout::Embedded;
  float left = b.left + h, right = b.right - h;
  // With the initial 0 and 0, or an extent of exactly 20, the plot falls back to the margins.
  if (embedded && plotRight_ > plotLeft_ + 20) {
    left = plotLeft_;
    right = plotRight_;
  }
  // A height above 0 wins in the floating layout as well. Without one, an embedded panel 120 high
  // gets a plot of 60, and one 200 high gets 80 rather than 100.
  const float height = plotHeight_ > 0 ? plotHeight_
                       : embedded      ? std::min(b.Height() / 2, kEmbeddedPlotHeightMost)
                                       : kFloatingPlotHeight;
  const float top = embedded ? b.top + g : b.top + g + h;
  return {left, top, right, top + height};
}

ui::Rect TripleFilterPopup::CloseRect() const {
  if (layout_ != Layout::Floating) return {};
  const ui::Rect& b = Bounds();
  return {b.right - 26, b.top + 4, b.right - 4, b.top + 24};
}

ui::Rect TripleFilterPopup::DragRect() const {
  if (layout_ != Layout::Floating) return {};
  const ui::Rect& b = Bounds();
  // Stops 4 px short of the cross, so the two areas never overlap.
  return {b.left, b.top, b.right - 30, b.top + kFloatingHeader};
}

void TripleFilterPopup::OnResize() {
  const ui::Rect plot = PlotRect();
  plot_->SetBounds(plot);
  if (trace_) {
    // In a plot too small for them both get an empty rectangle. In one 90 high the trace spans 3
    // to 72 and the strip 75 to 87, so they do not touch.
    const bool room = plot.Width() > kTraceMinWidth && plot.Height() > kTraceMinHeight;
    trace_->SetBounds(room ? ui::Rect{plot.left + 3, plot.top + 3, plot.right - 3, plot.bottom - 18} : ui::Rect{});
    strip_->SetBounds(room ? ui::Rect{plot.left + 2, plot.bottom - 15, plot.right - 2, plot.bottom - 3} : ui::Rect{});
  }
  if (layout_ == Layout::Floating) PlaceControls();
}

// Three columns share the width left by four margins: at 480 wide with margins of 8 each is about
// 149.3 wide, and the last ends at 472. DrawColumnHeads repeats this sum, so change both together
// or the heads no longer stand over their controls.
void TripleFilterPopup::PlaceControls() {
  const ui::Rect& b = Bounds();
  const float h = Margin();
  const float width = (b.Width() - 4 * h) / 3;
  const float top = PlotRect().bottom + h + kColumnHeadHeight + kRowGap;
  for (size_t f = 0; f < kFilters; ++f) {
    const std::vector<ui::Control*>& column = columns_[f];
    const float left = b.left + h + static_cast<float>(f) * (width + h), third = width / 3;
    const auto knobRow = [&](size_t first, float y, size_t count) {
      for (size_t i = 0; i < count; ++i) {
        const float x = left + static_cast<float>(i) * third;
        PlaceParamControl(column[first + i], CellBox({x, y, x + third, y + kKnobRow}, third, kKnobRow), kKnobDiameter);
      }
    };
    knobRow(0, top, 3);
    float y = top + kKnobRow + kRowGap;
    Place(column[3], {left + 2, y, left + width - 2, y + kListRow});
    y += kListRow + kRowGap;
    Place(column[4], {left + 2, y, left + width / 2 - 2, y + kListRow});
    Place(column[5], {left + width / 2 + 2, y, left + width - 2, y + kListRow});
    // Only the first column holds twelve controls; the indices below would run past the end of the
    // others.
    if (column.size() < 12) continue;
    y += kListRow + kRowGap;
    knobRow(6, y, 3);
    y += kKnobRow + kRowGap;
    knobRow(9, y, 2);
    // The vowel list takes the third cell beside the two comb knobs, centred in the taller knob
    // row: 22 px down, 20 px high.
    Place(column[11],
          {left + 2 * third + 2, y + (kKnobRow - kListRow) / 2, left + width - 2, y + (kKnobRow + kListRow) / 2});
  }
}

void TripleFilterPopup::Tick() {
  // Whatever showed it, a closed popup goes away again.
  if (!open_) SetHidden(true);
  // Models are polled here, so a change made anywhere else in the editor is picked up too.
  FollowModels();
}

ui::Rect TripleFilterPopup::DrawArea() const {
  // The floating shadow falls 4 px to the right and below.
  return layout_ == Layout::Floating
             ? ui::Rect{Bounds().left - 1, Bounds().top - 1, Bounds().right + 5, Bounds().bottom + 5}
             : Widget::DrawArea();
}

ui::Rect TripleFilterPopup::OpaqueArea() const {
  if (layout_ == Layout::PlotOnly || !open_) return {};
  // The corner radii must match those in Draw, or pixels at the corners that the body does not
  // cover would count as opaque.
  return OpaqueInside(Bounds(), layout_ == Layout::Embedded ? 4 : 8, bodyFill_);
}

void TripleFilterPopup::Draw(ui::Canvas& canvas) const {
  if (layout_ == Layout::PlotOnly || !open_) return;
  const ui::Rect& b = Bounds();
  const bool embedded = layout_ == Layout::Embedded;
  const float radius = embedded ? 4 : 8;
  // The shadow goes first, so that the body covers all but its right and lower edges.
  if (!embedded) canvas.FillRoundRect({b.left + 4, b.top + 4, b.right + 4, b.bottom + 4}, 8, ui::Argb(80, 0, 0, 0));
  canvas.FillRoundRect(b, radius, bodyFill_);
  canvas.StrokeRoundRect(b.Inset(3), radius, bodyFrame_, ui::Pen(2));
  if (embedded) {
    DrawEmbeddedHeader(canvas);
    // The same test as in PlotRect: the outline appears only when the page's own extent is in use.
    if (plotRight_ > plotLeft_ + 20)
      canvas.StrokeRoundRect(PlotRect().Inset(-2.5f), 5, ui::Argb(170, 236, 240, 250), ui::Pen(1.2f));
    return;
  }
  DrawFloatingHeader(canvas);
  DrawColumnHeads(canvas);
  canvas.Text(kFooter, {b.left, b.bottom - kFooterHeight, b.right, b.bottom - 2},
              {.size = 9, .color = ui::Argb(140, 160, 180, 200)});
}

void TripleFilterPopup::DrawEmbeddedHeader(ui::Canvas& canvas) const {
  const ui::Rect& b = Bounds();
  constexpr const char* kTitle = "TRIPLE FILTER";
  constexpr float kSize = 9.5f;
  const ui::Color text = ui::Argb(235, 140, 180, 220);
  // The pill is 18 px wider than its text, which starts 10 px in and so keeps 8 px free on the
  // right.
  const ui::Rect pill{b.left + 16, b.top + 1, b.left + 34 + ui::TextWidth(kTitle, kSize), b.top + 15};
  canvas.FillRoundRect(pill, 3, Skin(SkinRole::Button, ui::Rgb(24, 26, 32)));
  canvas.FillRoundRect({pill.left + 2, pill.CentreY() - 4, pill.left + 5, pill.CentreY() + 4}, 1.5f, text);
  canvas.Text(kTitle, {pill.left + 10, pill.top, pill.right, pill.bottom},
              {.size = kSize, .color = text, .align = ui::Align::Left});
}

void TripleFilterPopup::DrawFloatingHeader(ui::Canvas& canvas) const {
  const ui::Rect& b = Bounds();
  // Only the top corners are rounded, by the body's radius, so that the bar follows its outline.
  canvas.FillRoundRect({b.left, b.top, b.right, b.top + kFloatingHeader}, ui::Corners{8, 8, 0, 0}, ui::Rgb(28, 28, 38));
  canvas.Text("TRIPLE FILTER", {b.left, b.top, b.right, b.top + kFloatingHeader},
              {.size = 13, .color = ui::Argb(240, 160, 200, 255)});
  for (int i = 0; i < 3; ++i)
    canvas.FillCircle({b.left + 12 + 5.0f * static_cast<float>(i), b.top + 14}, 1.5f, ui::Argb(60, 180, 180, 200));
  const ui::Rect close = CloseRect();
  canvas.FillRoundRect(close, 4, ui::Argb(closeHovered_ ? 200 : 100, 180, 50, 50));
  canvas.Text("X", close, {.size = 13, .color = ui::kWhite});
  canvas.Line({b.left + 6, b.top + kFloatingHeader}, {b.right - 6, b.top + kFloatingHeader},
              ui::Argb(60, 120, 140, 180), ui::Pen(0.8f));
}

void TripleFilterPopup::DrawColumnHeads(ui::Canvas& canvas) const {
  const ui::Rect& b = Bounds();
  const float h = Margin(), width = (b.Width() - 4 * h) / 3, top = PlotRect().bottom + h;
  for (int f = 0; f < kFilters; ++f) {
    const float left = b.left + h + static_cast<float>(f) * (width + h);
    const ui::Rect head{left, top, left + width, top + kColumnHeadHeight};
    canvas.FillRoundRect(head, 3, kColumnLooks[f].fill);
    canvas.Text(kColumnLooks[f].title, head, {.size = 10, .color = kColumnLooks[f].text});
  }
}

void TripleFilterPopup::OnMouseDown(const ui::MouseEvent& event) {
  if (layout_ != Layout::Floating) return;
  // The cross and a press outside are handled before the title, and Close may take the popup out
  // of the scene, so nothing follows it.
  if (CloseRect().Contains(event.pos) || !Bounds().Contains(event.pos)) return Close();
  if (!DragRect().Contains(event.pos)) return;
  dragging_ = true;
  // Keeping the offset stops the window from jumping its corner to the pointer when the drag
  // begins.
  grab_ = {event.pos.x - Bounds().left, event.pos.y - Bounds().top};
}

bool TripleFilterPopup::OnKeyDown(const ui::KeyEvent& event) {
  if (layout_ != Layout::Floating || !open_ || event.key != ui::Key::Escape) return false;
  Close();
  return true;
}

// The title follows the pointer as far as the whole window stays inside the editor, so that it can always be taken
// again: a window moved out of it could not be dragged back.
void TripleFilterPopup::OnMouseDrag(const ui::MouseEvent& event) {
  if (!dragging_) return;
  const ui::Rect& b = Bounds();
  // Grabbed at (100, 10) and dragged to (300, 50), the window's corner goes to (200, 40). As grab_
  // is unchanged by the limit, the pointer meets the same spot of the title again when it comes
  // back inside.
  SetBounds(ui::Rect::Sized(event.pos.x - grab_.x, event.pos.y - grab_.y, b.Width(), b.Height())
                .KeptInside(GetScene().Bounds()));
  // Stored at every step, so a layout rebuilt in the middle of a drag finds the latest position.
  RememberPlace();
}

void TripleFilterPopup::OnMouseUp(const ui::MouseEvent&) { dragging_ = false; }

void TripleFilterPopup::OnMouseOver(const ui::MouseEvent& event) {
  const bool over = CloseRect().Contains(event.pos);
  // Redraws only when the pointer enters or leaves the cross, not on every move.
  if (std::exchange(closeHovered_, over) != over) SetDirty();
}

void TripleFilterPopup::OnMouseOut() {
  if (std::exchange(closeHovered_, false)) SetDirty();
}

}  // namespace editor
