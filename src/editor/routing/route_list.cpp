/*
 * Draws the table of modulation routes and filter binds and turns clicks on its cells into edits.
 * The rows come from shown_, a snapshot of Routes().Rows(), and one geometry lays them out for
 * painting, hit tests and marking alike. A press is resolved to a row, then to a zone, then to a
 * call on Routes() followed by Changed(). Live levels take another path: LiveDigest condenses
 * them, TakeLiveValues stores them in steps, and Draw reads the stored ones. TickMore watches what
 * can change without an edit here, such as a source's polarity or the remap curves.
 */
#include "editor/routing/route_list.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "base/number_text.h"
#include "editor/editor_context.h"
#include "editor/links/page_links.h"
#include "editor/modulation/mod_catalogue.h"
#include "editor/modulation/modulation_host.h"
#include "editor/shell/mod_source_style.h"
#include "editor/theme/palette.h"
#include "editor/widgets/widget.h"
#include "engine/voice/voice_routes.h"
#include "model/engine_readouts.h"
#include "model/routes/mod_dests.h"
#include "plugin/session/matrix_store.h"
#include "ui/canvas.h"
#include "ui/dialogs/choosers.h"
#include "ui/dialogs/menu.h"
#include "ui/dialogs/message.h"
#include "ui/text.h"

namespace editor {
namespace {

using G = RouteListGeometry;

// Indexed by G::Button, as are the spans in ButtonRect.
constexpr std::array<const char*, G::kButtonCount> kButtonTexts{"ADD ROUTE", "SAVE MATRIX", "LOAD MATRIX", "CLEAR ALL"};
// In percent; DepthMenu divides by 100 before it stores one.
constexpr std::array<float, 8> kDepthAmounts{-100, -50, -25, 25, 50, 75, 100};
constexpr int kDepthAmountCount = 7;

ui::Color FilterColour(int filter) {
  switch (filter) {
    case 1: return ui::Rgb(220, 120, 200);
    case 2: return ui::Rgb(200, 180, 80);
    default: return ui::Rgb(80, 200, 220);
  }
}

// The cells draw in the skin's roles; without a skin each colour is the one named here.
using R = SkinRole;

// `set` says that an end is chosen, `active` that the route works. A chosen end of an idle route
// keeps its accent frame, only fainter: 110 instead of 235.
void DropCell(ui::Canvas& c, const Palette& p, const ui::Rect& r, std::string_view text, bool set, bool hovered,
              bool active) {
  const ui::Color accent = p[Col::Accent0];
  const ui::Color top = p.Skin(R::Button, set       ? ui::Rgb(78, 82, 88)
                                          : hovered ? ui::Rgb(50, 54, 60)
                                                    : ui::Rgb(34, 38, 44));
  const ui::Color bottom = p.Skin(R::Button, set ? ui::Rgb(44, 48, 54) : ui::Rgb(20, 22, 26));
  c.FillRoundRect(r, 3, ui::Paint::Vertical(r, top, bottom));
  if (set) {
    c.FillRoundRect(r, 3, accent.WithAlpha(active ? 40 : 14));
    c.StrokeRoundRect(r, 3, accent.WithAlpha(active ? 235 : 110), ui::Pen(active ? 1.3f : 1));
  } else {
    c.StrokeRoundRect(r, 3, p.Skin(R::Frame, ui::Rgba(110, 112, 118, 140)), ui::Pen(1));
  }
  const ui::Color ink = p.Skin(R::Text, set ? ui::Rgb(236, 238, 242) : ui::Rgba(180, 182, 186, 220));
  // The text stops 10 px short of the right edge, clear of the chevron, which spans 8 to 2 px
  // before it.
  c.Text(text, {r.left + 2, r.top, r.right - 10, r.bottom}, {12, ink});
  const float m = r.CentreY();
  const std::array<ui::Point, 3> chevron{{{r.right - 8, m - 1}, {r.right - 5, m + 1.5f}, {r.right - 2, m - 1}}};
  c.Polyline(chevron, ink, ui::Pen(1));
}

constexpr ui::Color kAmountGround = ui::Rgb(12, 14, 22);
/// The lightness above which the value's light text no longer stands out from the bar.
constexpr float kLightBar = 0.45f;

void AmountBar(ui::Canvas& c, const Palette& p, const ui::Rect& r, float amount, ui::Color colour,
               const std::string& text) {
  const ui::Color ground = p.Skin(R::Display, kAmountGround);
  c.FillRoundRect(r, 2, ground);
  c.StrokeRoundRect(r, 2, p.Skin(R::Frame, ui::Rgba(60, 70, 90, 160)), ui::Pen(0.8f));
  const float centre = r.CentreX();
  c.Line({centre, r.top + 1}, {centre, r.bottom - 1}, p.Skin(R::Frame, ui::Rgba(160, 160, 180, 120)), ui::Pen(0.8f));
  // The bar grows from the centre to within 2 px of the edge: in a cell 84 px wide an amount of
  // -0.5 fills 20 px to the left. Amounts beyond 1 in size are drawn as 1.
  const float length = std::min(std::abs(amount), 1.0f) * (r.Width() / 2 - 2);
  const ui::Rect bar = amount > 0 ? ui::Rect{centre, r.top + 2, centre + length, r.bottom - 2}
                                  : ui::Rect{centre - length, r.top + 2, centre, r.bottom - 2};
  if (length > 0) c.FillRect(bar, colour.WithAlpha(220));
  // The value stands in the half that the bar leaves free, in light ink on the dark ground, so that it reads at every
  // scale. Only a text too long for that half is centred across the bar; over a light bar, the part of it that the bar
  // covers is then written in the cell's own dark ground, so that the bar never hides it.
  const ui::TextStyle light{9, p.Skin(R::Text, ui::Rgba(220, 220, 230, 220))}, dark{9, ground.WithAlpha(255)};
  // Without a bar both halves are free, so the value is centred in the whole cell.
  if (length <= 0) return c.Text(text, r, light);
  const ui::Rect free = amount > 0 ? ui::Rect{r.left + 2, r.top, centre - 2, r.bottom}
                                   : ui::Rect{centre + 2, r.top, r.right - 2, r.bottom};
  if (ui::TextWidth(text, light.size) + 4 <= free.Width()) return c.Text(text, free, light);
  // A weighted sum of the channels, green counting most: (80, 200, 220) gives 166 / 255 = 0.65, a
  // light bar, and (40, 60, 200) gives 0.27, a dark one.
  const float barLightness = (0.3f * colour.r + 0.59f * colour.g + 0.11f * colour.b) / 255;
  if (barLightness < kLightBar) return c.Text(text, r, light);
  // The same text is drawn at the same place in each pass and only the clip differs, so the light
  // and dark parts join into whole letters. Each clip object ends with its pass of the loop,
  // before the one for the bar is made.
  for (const ui::Rect& beside :
       {ui::Rect{r.left, r.top, bar.left, r.bottom}, ui::Rect{bar.right, r.top, r.right, r.bottom}}) {
    const ui::Canvas::Scope clip = c.Clip(beside);
    c.Text(text, r, light);
  }
  const ui::Canvas::Scope clip = c.Clip({bar.left, r.top, bar.right, r.bottom});
  c.Text(text, r, dark);
}

// `unavailable` wins over `on`: a switch whose flag is set still shows grey while it cannot be
// used.
void ToggleCell(ui::Canvas& c, const Palette& p, const ui::Rect& r, bool on, bool hovered, bool unavailable,
                ui::Color onFill, ui::Color onFrame) {
  if (unavailable) {
    c.FillRoundRect(r, 3, p.Skin(R::Button, ui::Rgb(20, 21, 24)));
    c.StrokeRoundRect(r, 3, p.Skin(R::Frame, ui::Rgba(100, 102, 108, 60)), ui::Pen(1));
  } else if (on) {
    c.FillRoundRect(r, 3, onFill);
    c.StrokeRoundRect(r, 3, onFrame, ui::Pen(1));
  } else {
    c.FillRoundRect(r, 3, p.Skin(R::Button, hovered ? ui::Rgb(40, 44, 50) : ui::Rgb(24, 26, 30)));
    c.StrokeRoundRect(r, 3, p.Skin(R::Frame, ui::Rgba(110, 112, 118, 140)), ui::Pen(1));
  }
}

}  // namespace

// An amount that rounds to nothing reads "+0.00", never as a negative zero.
std::string RouteList::AmountText(const ModRoute& route) {
  // Rounding comes before the test for zero: -0.004 becomes -0.0, which equals 0 and is replaced
  // by a plain 0.0, while -0.126 becomes -13 and prints as "-0.13".
  const double hundredths = std::round(route.amount * 100.0);
  const std::string amount = Format("%+.2f", hundredths == 0 ? 0.0 : hundredths / 100);
  // For these six destinations the text also tells on which side of 0.25 the amount lies: 0.3
  // reads "+0.30  TRIG", while 0.1 or a negative amount ends in "ALONE <0.25". The test takes the
  // stored amount, not the rounded one, so 0.248 prints as "+0.25  ALONE <0.25".
  const int dest = Index(route.destination);
  if ((dest >= 227 && dest <= 229) || (dest >= 705 && dest <= 707))
    return amount + "  " + (route.amount >= 0.25f ? "TRIG" : Format("ALONE <%.2f", 0.25));
  // The six destinations above have returned by now, so their text does not mention a depth
  // source.
  if (route.depthSource != ModSourceId::Off) return "dyn " + amount;
  return amount;
}

// ---- Geometry

ui::Rect G::ButtonRect(Button button) const {
  // Left and right ends, counted from the list's left edge. They are fixed and do not shrink with
  // the list.
  static constexpr std::array<std::array<float, 2>, kButtonCount> kSpans{
      {{6, 130}, {136, 232}, {238, 334}, {340, 436}}};
  return {bounds.left + kSpans[button][0], bounds.top + 2, bounds.left + kSpans[button][1], bounds.top + 24};
}

ui::Rect G::Track() const {
  return {bounds.right - 10, bounds.top + 42, bounds.right - 2, bounds.top + 42 + Visible()};
}

ui::Rect G::Thumb() const {
  const ui::Rect track = Track();
  // The thumb takes the same share of the track as the visible part takes of the content, but at
  // least 28 px so that it can be grabbed: 300 px of 900 give a thumb of 100. Scrolled by 300 of
  // the possible 600, it stands half way along the remaining 200.
  const float v = Visible(), height = std::max(28.0f, v / Content() * v);
  const float top = track.top + (Content() > v ? scroll / (Content() - v) * (v - height) : 0);
  return {track.left, top, track.right, top + height};
}

// Not cut at the top of the list: a scrolled row may reach under the headings, and RowAt, MarkRow
// and Draw each limit it for their own use.
ui::Rect G::RowRect(int row) const {
  const float top = bounds.top + 42 + kRowPitch * row - scroll;
  return {bounds.left + 4, top, bounds.right - 4, top + kRowHeight};
}

G::Cells G::RowCells(int row) const {
  const ui::Rect r = RowRect(row);
  const float x0 = r.left, x1 = HasScrollbar() ? r.right - 8 : r.right;
  // 166 px go to the fixed cells and the gaps; source, destination and amount share the rest as
  // 0.37, 0.37 and 0.26. A row 666 px wide without a scrollbar gives w = 500, and so 185, 185 and
  // 130 px. Below w = 180 the shares stop shrinking.
  const float w = std::max(180.0f, (x1 - x0) - 166);
  const float s1 = x0 + 22 + 0.37f * w, d1 = s1 + 4 + 0.37f * w;
  const float t2 = r.top + 2, b2 = r.bottom - 2, t4 = r.top + 4, b4 = r.bottom - 4;
  // The amount cell ends short of the delete cross so that a narrow table never lays one over the other; with a
  // scrollbar the cells end before it.
  return {.number = {x0 + 2, t2, x0 + 20, b2},
          .source = {x0 + 22, t2, s1, b2},
          .destination = {s1 + 4, t2, d1, b2},
          .bipolar = {d1 + 4, t4, d1 + 28, b4},
          .stereo = {d1 + 32, t4, d1 + 56, b4},
          .remap = {d1 + 60, t4, d1 + 104, b4},
          .amount = {d1 + 108, t4, std::min(d1 + 108 + 0.26f * w, x1 - 30), b4},
          .remove = {x1 - 24, t2, x1 - 4, b2}};
}

int G::RowAt(ui::Point p) const {
  if (p.y < ListTop() || p.y >= bounds.bottom || p.x < bounds.left + 4 || p.x >= bounds.right - 4) return -1;
  // The pitch gives the candidate row; Contains then turns away a point in a gap between rows, and
  // the range test one below the last row.
  const int row = static_cast<int>(std::floor((p.y - (bounds.top + 42) + scroll) / kRowPitch));
  return row >= 0 && row < rows && RowRect(row).Contains(p) ? row : -1;
}

// None is the answer in the gaps between cells, although the point still belongs to the row.
// Should cells overlap in a very narrow list, the one named first wins.
G::Zone G::ZoneAt(int row, ui::Point p) const {
  const Cells c = RowCells(row);
  const std::array<std::pair<const ui::Rect*, Zone>, 8> order{{{&c.number, Number},
                                                               {&c.source, Source},
                                                               {&c.destination, Destination},
                                                               {&c.bipolar, Bipolar},
                                                               {&c.stereo, Stereo},
                                                               {&c.remap, Remap},
                                                               {&c.amount, Amount},
                                                               {&c.remove, DeleteRow}}};
  for (const auto& [rect, zone] : order)
    if (rect->Contains(p)) return zone;
  return None;
}

// ---- The control

RouteList::RouteList(EditorContext& context) : RouteView(context, {.wheelStep = 72, .onlyWhileSounding = true}) {
  SetOpaqueGround(true);
  shown_ = Routes().Rows();
}

RouteListGeometry RouteList::Geometry() const {
  // Counts the rows of the snapshot rather than those of Routes(), so a row index from RowAt is
  // valid in shown_.
  return {.bounds = Bounds(), .rows = static_cast<int>(shown_.size()), .scroll = scroll_};
}

void RouteList::Refresh() { shown_ = Routes().Rows(); }

// The numbers of sounding routes glow with their sources, in steps of 1/24.
uint64_t RouteList::LiveDigest() const {
  // Rounding hides changes too small to see: with 24 steps, levels of 0.50 and 0.51 both give 12.
  // Binds have no glow and are left out.
  uint64_t digest = kEmptyDigest;
  for (const RouteRow& row : shown_)
    if (!row.bind) digest = MixDigest(digest, std::lround(SourceLevel(row.route.source) * kLiveDotSteps));
  return digest;
}

void RouteList::TakeLiveValues() {
  RouteView::TakeLiveValues();
  // Kept per source and not per row, so the levels still fit after rows are added or deleted.
  for (int i = 0; i < kNumModSources; ++i)
    shownLevels_[static_cast<size_t>(i)] = InLiveSteps(SourceLevel(ModSourceFromIndex(i)));
}

float RouteList::ShownLevel(ModSourceId source) const {
  // Index 0 and ids beyond the sources have no stored level and read as 0.
  const int index = Index(source);
  return index > 0 && index < kNumModSources ? shownLevels_[static_cast<size_t>(index)] : 0;
}

void RouteList::TickMore() {
  // The routes to an oscillator's table turn inert and back with its source.
  if (const int unread = Routes().OscillatorsReadingNoTable(); unread != tablesUnread_) {
    // The whole list is repainted, because Draw asks for each route whether its destination is
    // being ignored.
    tablesUnread_ = unread;
    SetDirty();
  }
  // The polarity switch greys while its source swings both ways by itself.
  for (const int row : RowsWhoseSourceTurned(shown_)) MarkRow(row);
  const PageLinks& links = Context().Links();
  if (const EngineReadouts* engine = links.engine) {
    // The count is drawn only above the limit, so a change matters only when the old or the new
    // value lies there: the warning then appears, goes away or shows another number. polyRoutes_
    // follows in either case, ready for the next comparison.
    const int poly = engine->polyRouteCount;
    if (poly != polyRoutes_ &&
        (poly > kvnode::VoiceRoutes::kMaxRoutes || polyRoutes_ > kvnode::VoiceRoutes::kMaxRoutes))
      SetDirty();
    polyRoutes_ = poly;
  }
  // The curves change in the remap editor and with loads; the cells follow a few times a second.
  MatrixStore* store = links.matrix;
  // Without a remapped route no cell shows a curve, and the copying and comparing of the curves is
  // skipped.
  const bool remapped = std::ranges::any_of(shown_, [](const RouteRow& row) { return row.route.remap >= 0; });
  if (store && remapped && Context().RedrawDue(*this, 250)) {
    RemapCurves curves = store->Drawn().remapCurves;
    if (curves != curves_) {
      // curves_ is the copy that tables_ was built from, so the two must be replaced together.
      curves_ = std::move(curves);
      tables_ = RemapTables(curves_);
      SetDirty();
    }
  }
}

float RouteList::SourceLevel(ModSourceId source) const {
  const EngineReadouts* engine = Context().Links().engine;
  const int index = Index(source);
  if (!engine || index <= 0 || index >= kNumModSources) return 0;
  // Only the size of the swing matters for the glow. NaN and infinity become 0 below, since
  // LiveDigest rounds the level to an integer and neither has one.
  const float value = std::abs(engine->sourceMeter[index].Get());
  return std::isfinite(value) ? std::min(value, 1.0f) : 0;
}

// Adding and clearing run on to the Changed() at the end. Saving alters no route, and loading
// calls Changed() from its own callback, once the file has been tried. A file button does nothing
// while its function is not set.
void RouteList::PressButton(G::Button button) {
  const PageLinks::MatrixFiles& files = Context().Links().matrixFiles;
  switch (button) {
    case G::AddRoute:
      if (!Routes().HasRoutes()) return;
      Routes().AddEmptyRoute(*this);
      break;
    case G::SaveMatrix:
      if (!files.save) return;
      // The callback keeps its own copy of the save function instead of reaching through `files`,
      // a reference local to this call.
      ui::ChooseFileToSave(*this,
                           {.title = "Save Matrix",
                            .folder = files.folder ? files.folder() : std::string(),
                            .name = "Matrix.kvmx",
                            .extensions = {"kvmx"}},
                           [this, save = files.save](const std::string& path) {
                             if (!save(path)) ui::ShowMessage(*this, "Ostralune", "Unable to save the matrix file.");
                           });
      return;
    case G::LoadMatrix:
      if (!files.load) return;
      ui::ChooseFileToOpen(
          *this,
          {.title = "Load Matrix", .folder = files.folder ? files.folder() : std::string(), .extensions = {"kvmx"}},
          [this, load = files.load](const std::string& path) {
            if (path.empty()) return;
            // A failed load shows its message and still goes on to Changed(), so the list follows
            // whatever state the load left behind.
            if (const Outcome loaded = load(path); !loaded)
              ui::ShowMessage(*this, "Ostralune", loaded.GetError().message);
            Changed();
          });
      return;
    case G::ClearAll: Routes().ClearRoutes(); break;
    default: return;
  }
  Changed();
}

void RouteList::SourceMenu(const RouteRow& row, bool destinations, const ui::Rect& anchor) {
  // The choice arrives through the callback, which calls Changed() itself; OnMouseDown therefore
  // returns right after opening the menu.
  ui::ShowMenu(*this, Routes().EndpointMenu(row.routeIndex, destinations, [this] { Changed(); }), anchor);
}

void RouteList::DepthMenu(const RouteRow& row) {
  ui::Menu menu;
  // Copies for the callbacks: `row` refers to a local of OnMouseDown, which may be gone by the
  // time an entry is chosen.
  const int route = row.routeIndex;
  const ModRoute r = row.route;
  menu.Add("Depth Mod: None",
           [this, route] {
             // The amount is cleared along with the source, so the next source chosen starts from
             // the default of 0.5.
             Routes().SetDepth(route, ModSourceId::Off, 0);
             Changed();
           })
      .Checked(r.depthSource == ModSourceId::Off);
  for (int id = 1; id < kNumModSources; ++id) {
    const ModSourceId source = ModSourceFromIndex(id);
    menu.Add(ModSourceShortName(source),
             [this, route, source, r] {
               // A new source takes over the amount set before. Only an amount of practically
               // nothing is replaced, by 0.5, so that the choice can be heard.
               Routes().SetDepth(route, source, std::abs(r.depthAmount) > 0.001f ? r.depthAmount : 0.5f);
               Changed();
             })
        .Checked(r.depthSource == source);
  }
  menu.AddSeparator();
  for (int i = 0; i < kDepthAmountCount; ++i) {
    // An entry is ticked when the stored amount lies less than 12 points away. The entries are at
    // least 25 apart, so no two are ticked at once: 0.4 ticks 50, and 0.375 ticks none.
    const float value = kDepthAmounts[i];
    menu.Add(Format("Depth Amount %+d%%", static_cast<int>(value)),
             [this, route, value, r] {
               // An amount chosen while the route has no depth source needs one to scale, so Lfo1
               // is filled in.
               Routes().SetDepth(route, r.depthSource != ModSourceId::Off ? r.depthSource : ModSourceId::Lfo1,
                                 value / 100);
               Changed();
             })
        .Checked(std::abs(r.depthAmount * 100 - value) < 12);
  }
  ui::ShowMenu(*this, std::move(menu), Bounds());
}

void RouteList::OnMouseDown(const ui::MouseEvent& event) {
  const G g = Geometry();
  // The thumb goes first, before the buttons and rows are tested, so a press that it takes cannot
  // also edit a route.
  if (PressThumb(event)) return;
  for (int b = 0; b < G::kButtonCount; ++b)
    if (g.ButtonRect(static_cast<G::Button>(b)).Contains(event.pos)) {
      // A press with another mouse button ends here as well, without an action.
      if (event.IsLeft()) PressButton(static_cast<G::Button>(b));
      return;
    }
  const int rowIndex = g.RowAt(event.pos);
  if (rowIndex < 0) return;
  // A copy, because the edits below end in Changed(), and a Refresh replaces shown_ together with
  // the row in it.
  const RouteRow row = shown_[rowIndex];
  const G::Zone zone = g.ZoneAt(rowIndex, event.pos);
  const G::Cells cells = g.RowCells(rowIndex);
  // Handled before binds are turned away, so that the cross deletes a bind as well as a route. The
  // other cells of a bind take no clicks.
  if (zone == G::DeleteRow) {
    Routes().Delete(row);
    Changed();
    return;
  }
  if (row.bind) return;
  const int route = row.routeIndex;
  // The cases that open a menu or begin a drag return, since nothing has changed yet. The others
  // act at once and break to the Changed() below.
  switch (zone) {
    case G::Source:
    case G::Destination:
      SourceMenu(row, zone == G::Destination, zone == G::Source ? cells.source : cells.destination);
      return;
    case G::Amount:
      if (event.IsRight()) {
        DepthMenu(row);
      } else {
        BeginAmountDrag(row);
      }
      return;
    case G::Bipolar:
      // A source that swings both ways by itself leaves the flag as it is, which is why Draw shows
      // this switch as unavailable. The stereo switch treats a destination without stereo alike.
      if (!Routes().IsSourceBipolar(row.route.source)) Routes().SetBipolar(route, !row.route.bipolar);
      break;
    case G::Stereo:
      if (IsStereoModDest(row.route.destination)) Routes().SetStereo(route, !row.route.stereo);
      break;
    case G::Remap: Routes().CycleRemap(route); break;
    case G::Number: Routes().ToggleDisabled(route); break;
    default: return;
  }
  Changed();
}

void RouteList::OnDoubleClick(const ui::MouseEvent& event) {
  const G g = Geometry();
  const int rowIndex = g.RowAt(event.pos);
  // Only two cells of a route give a double click a meaning of its own: the amount returns to 0
  // and the remap is taken off. Elsewhere it counts as a press, so a quick second click on a
  // switch turns it back.
  if (rowIndex < 0 || shown_[rowIndex].bind || !event.IsLeft()) return OnMouseDown(event);
  const int route = shown_[rowIndex].routeIndex;
  switch (g.ZoneAt(rowIndex, event.pos)) {
    case G::Amount: Routes().SetAmount(route, 0); break;
    case G::Remap: Routes().SetRemap(route, kNoRemap); break;
    default: return OnMouseDown(event);
  }
  Changed();
}

// Sideways: three quarters of the range per hundred pixels, a fifth of that with Shift.
float RouteList::AmountChange(const ui::MouseEvent& event) const {
  // Measured from the press and not from the last event: 40 px to the right add 0.3, or 0.06 with
  // Shift, and moving back to the start gives 0 again.
  return event.FromPress().x * (event.mods.shift ? 0.0015f : 0.0075f);
}

void RouteList::OnMouseOver(const ui::MouseEvent& event) {
  const G g = Geometry();
  int button = -1;
  for (int b = 0; b < G::kButtonCount; ++b)
    if (g.ButtonRect(static_cast<G::Button>(b)).Contains(event.pos)) button = b;
  const int row = g.RowAt(event.pos);
  const G::Zone zone = row >= 0 ? g.ZoneAt(row, event.pos) : G::None;
  if (button != hoverButton_ || row != hoverRow_ || zone != hoverZone_) {
    // The zones are compared only once the rows are known to be equal, so the same row serves both
    // calls of LitZone.
    const bool lookChanges =
        button != hoverButton_ || row != hoverRow_ || LitZone(row, zone) != LitZone(row, hoverZone_);
    if (lookChanges) MarkHover(hoverButton_, hoverRow_);
    // Stored even when nothing is repainted: clicks do not use these, but Draw and the next move
    // compare against them.
    hoverButton_ = button;
    hoverRow_ = row;
    hoverZone_ = zone;
    if (lookChanges) MarkHover(button, row);
  }
}

// Reduces a zone to one that can look different under the pointer. The amount cell and a remap
// cell with a curve do not, so moving from a route's amount into the gap beside it repaints
// nothing.
RouteListGeometry::Zone RouteList::LitZone(int row, G::Zone zone) const {
  if (row < 0 || row >= static_cast<int>(shown_.size()) || shown_[row].bind) return G::None;
  const bool remapped = shown_[row].route.remap >= 0 && shown_[row].route.remap < kNumRouteRemaps;
  return zone == G::Amount || (zone == G::Remap && remapped) ? G::None : zone;
}

void RouteList::OnMouseOut() {
  // The area is marked while the members still name what was lit; after the reset there would be
  // nothing left to find it by.
  MarkHover(hoverButton_, hoverRow_);
  hoverButton_ = hoverRow_ = -1;
  hoverZone_ = G::None;
}

// -1 stands for no button or no row, and that part is then passed over.
void RouteList::MarkHover(int button, int row) {
  const G g = Geometry();
  if (button >= 0) SetAreaDirty(g.ButtonRect(static_cast<G::Button>(button)).Inset(-1));
  MarkRow(row);
}

// The area is cut at the top of the list, so that a row scrolled half out of view does not repaint
// the headings above it.
void RouteList::MarkRow(int row) {
  const G g = Geometry();
  if (row >= 0)
    SetAreaDirty(g.RowRect(row).Inset(-1).Intersection({Bounds().left, g.ListTop(), Bounds().right, Bounds().bottom}));
}

ui::Rect RouteList::OpaqueArea() const {
  const ui::Rect& b = Bounds();
  // Must agree with Draw, which paints nothing below this size and otherwise fills the whole
  // bounds with this same panel colour.
  if (b.Width() < 4 || b.Height() < 4) return {};
  return OpaqueInside(b, 0, Context().GetPalette().Skin(SkinRole::Panel, ui::Rgb(22, 24, 28)));
}

void RouteList::Draw(ui::Canvas& c) const {
  const ui::Rect& b = Bounds();
  if (b.Width() < 4 || b.Height() < 4) return;
  const Palette& palette = Context().GetPalette();
  const ui::Color accent = palette[Col::Accent0];
  c.FillRect(b, palette.Skin(SkinRole::Panel, ui::Rgb(22, 24, 28)));
  const G g = Geometry();

  for (int i = 0; i < G::kButtonCount; ++i) {
    const ui::Rect r = g.ButtonRect(static_cast<G::Button>(i));
    const ui::Color top = palette.Skin(R::Button, hoverButton_ == i ? ui::Rgb(90, 94, 102) : ui::Rgb(62, 66, 72));
    c.FillRoundRect(r, 4, ui::Paint::Vertical(r, top, palette.Skin(R::Button, ui::Rgb(36, 40, 46))));
    c.StrokeRoundRect(r, 4, palette.Skin(R::Frame, ui::Rgb(170, 174, 180)), ui::Pen(1));
    const ui::Color ink = ui::Rgb(230, 232, 236);
    if (i == G::AddRoute) {
      const ui::Point centre{b.left + 16, r.CentreY()};
      c.Line({centre.x - 4, centre.y}, {centre.x + 4, centre.y}, ink, ui::Pen(1.8f));
      c.Line({centre.x, centre.y - 4}, {centre.x, centre.y + 4}, ink, ui::Pen(1.8f));
      c.Text(kButtonTexts[i], {b.left + 28, r.top, r.right, r.bottom}, {11, ink, ui::Align::Left});
    } else {
      c.Text(kButtonTexts[i], r, {10, palette.Skin(R::Text, ink)});
    }
  }
  // The figure counts rows, so binds are included.
  c.Text(Format("%d routes", g.rows), {b.right - 130, b.top + 2, b.right - 6, b.top + 24},
         {10, palette.Skin(R::Text, ui::Rgba(180, 182, 186, 220)), ui::Align::Right});
  // The warning ends 136 px from the right edge, clear of the count, which takes the last 130.
  if (polyRoutes_ > kvnode::VoiceRoutes::kMaxRoutes) {
    char warning[64];
    std::snprintf(warning, sizeof warning, "POLY %d/%d \u2014 extras inactive", polyRoutes_,
                  kvnode::VoiceRoutes::kMaxRoutes);
    c.Text(warning, {b.right - 330, b.top + 2, b.right - 136, b.top + 24},
           {10, ui::Rgb(235, 175, 90), ui::Align::Right});
  }

  // Only the horizontal places of row 0 are used, so the headings stand right even when the list
  // is empty or scrolled.
  const G::Cells head = g.RowCells(0);
  const ui::Rect headings{b.left, b.top + 26, b.right, b.top + 40};
  const auto heading = [&](const char* text, float left) {
    c.Text(text, {left + 6, headings.top, left + 200, headings.bottom}, {9, accent.WithAlpha(220), ui::Align::Left});
  };
  heading("SOURCE", head.source.left);
  heading("DESTINATION", head.destination.left);
  heading("AMOUNT", head.amount.left);
  constexpr const char* kHint = "\xC2\xB7  left of centre = inverted";
  // The hint is left out whole when the amount column has no room for it after its heading.
  const float hintLeft = head.amount.left + 6 + ui::TextWidth("AMOUNT", 9) + 8;
  if (hintLeft + ui::TextWidth(kHint, 9) <= head.amount.right)
    c.Text(kHint, {hintLeft, headings.top, head.amount.right, headings.bottom},
           {9, accent.WithAlpha(130), ui::Align::Left});

  // Holds until Draw returns, so rows scrolled partly out of view are cut at the headings instead
  // of painting over them.
  const ui::Canvas::Scope clip = c.Clip({b.left, g.ListTop(), b.right, b.bottom});
  for (int i = 0; i < g.rows; ++i) {
    const ui::Rect r = g.RowRect(i);
    // Rows wholly outside the list are skipped before any of their texts and curves are worked
    // out.
    if (r.bottom < g.ListTop() || r.top > b.bottom) continue;
    const RouteRow& row = shown_[i];
    const ModRoute& route = row.route;
    const G::Cells cells = g.RowCells(i);
    const bool hovered = hoverRow_ == i;
    // Only a route with both ends chosen can be inert, so one that is still being set up is not
    // struck through.
    const bool inert = !row.bind && route.source != ModSourceId::Off && route.destination != ModDestId::Off &&
                       (IsModRouteInert(route) || Routes().IgnoredBySource(route.destination));
    // A bind counts as active without a further test, and an inert route never does. This decides
    // the glow, the accent frames and the colour of the amount bar.
    const bool active = row.bind || (!inert && route.IsShownActive());
    c.FillRoundRect(r, 4,
                    hovered    ? palette.Skin(R::Button, ui::Rgb(42, 44, 48))
                    : row.bind ? palette.Skin(R::Panel, ui::Rgb(24, 40, 46))
                               : palette.Skin(R::Panel, ui::Rgb(30, 32, 36)));
    c.FillRect({r.left, r.top, r.left + 2, r.bottom}, row.bind ? palette.Skin(R::Accent, ui::Rgb(80, 200, 220))
                                                               : palette.Skin(R::Frame, ui::Rgb(170, 174, 180)));

    const ui::Point n = cells.number.Centre();
    if (row.bind) {
      const ui::Color colour = FilterColour(row.filterBind.filter);
      c.FillCircle(n, 6, colour);
      c.StrokeCircle(n, 3, colour, ui::Pen(1));
      c.Text(Format("F%d", row.filterBind.filter), cells.number, {9, kAmountGround});
      DropCell(c, palette, cells.source, BindSourceLabel(row.filterBind), true, false, true);
      DropCell(c, palette, cells.destination, BindDestinationLabel(row.filterBind), true, false, true);
      // A bind has no polarity, stereo or remap of its own: its note takes their place beside the amount.
      const ui::Rect bindCell{cells.bipolar.left, cells.amount.top, cells.amount.right, cells.amount.bottom};
      c.FillRoundRect(bindCell, 2, palette.Skin(R::Panel, ui::Rgb(18, 28, 34)));
      c.StrokeRoundRect(bindCell, 2, palette.Skin(R::Accent, ui::Rgba(80, 200, 220, 200)), ui::Pen(0.8f));
      c.Text("BIND \xC2\xB7 pad on OSC panel", bindCell, {10, ui::Rgb(180, 230, 240)});
    } else {
      const ui::Color colour = mod_style::ModSourceColor(route.source);
      const std::string number = Format("%d", row.routeIndex + 1);
      // The number has three looks: a dull ring while the route is disabled, a glowing disc while
      // it is active, and the bare figure otherwise.
      if (route.disabled) {
        c.StrokeCircle(n, 5, ui::Rgba(150, 115, 95, 230), ui::Pen(1.6f));
        c.Text(number, cells.number, {9, ui::Rgba(120, 112, 102, 150)});
      } else if (active) {
        const float level = ShownLevel(route.source);
        // At a level of 0.5 the disc has a radius of 7.25 and an opacity of 115; at full level 8.5
        // and 180, well within the byte it is cast to.
        c.FillCircle(n, 6 + 2.5f * level, colour.WithAlpha(static_cast<uint8_t>(50 + 130 * level)));
        c.StrokeCircle(n, 3, colour, ui::Pen(1));
        c.Text(number, cells.number, {9, colour});
      } else {
        c.Text(number, cells.number, {9, ui::Rgba(100, 90, 130, 180)});
      }
      if (hovered && hoverZone_ == G::Number)
        c.StrokeCircle(n, 7.5f, palette.Skin(R::Frame, ui::Rgba(210, 210, 220, 160)), ui::Pen(1));
      const bool set = route.source != ModSourceId::Off, destSet = route.destination != ModDestId::Off;
      DropCell(c, palette, cells.source, set ? ModSourceName(route.source) : "Off", set,
               hovered && hoverZone_ == G::Source, active);
      DropCell(c, palette, cells.destination, destSet ? ModDestName(route.destination) : "Off", destSet,
               hovered && hoverZone_ == G::Destination, active);

      const bool sourceBipolar = Routes().IsSourceBipolar(route.source);
      ToggleCell(c, palette, cells.bipolar, route.bipolar, hovered && hoverZone_ == G::Bipolar, sourceBipolar,
                 palette.Skin(R::Accent, ui::Rgb(30, 60, 66)), palette.Skin(R::Accent, ui::Rgb(80, 200, 220)));
      const ui::Point m = cells.bipolar.Centre();
      const ui::Color arrow = sourceBipolar   ? ui::Rgba(130, 132, 138, 70)
                              : route.bipolar ? palette.Skin(R::Accent, ui::Rgb(120, 230, 245))
                                              : palette.Skin(R::Text, ui::Rgba(150, 152, 158, 190));
      c.Line({m.x - 5, m.y}, {m.x + 5, m.y}, arrow, ui::Pen(1.3f));
      // A source that swings both ways by itself gets a bare line without arrowheads, since the
      // switch offers no choice there.
      if (!sourceBipolar)
        for (const float side : {-1.0f, 1.0f}) {
          c.Line({m.x + 5 * side, m.y}, {m.x + 2 * side, m.y - 2.5f}, arrow, ui::Pen(1.3f));
          c.Line({m.x + 5 * side, m.y}, {m.x + 2 * side, m.y + 2.5f}, arrow, ui::Pen(1.3f));
        }

      const bool stereoCapable = IsStereoModDest(route.destination);
      // A stereo flag set on a destination without stereo is not shown as on.
      const bool stereoOn = route.stereo && stereoCapable;
      ToggleCell(c, palette, cells.stereo, stereoOn, hovered && hoverZone_ == G::Stereo, !stereoCapable,
                 ui::Rgb(60, 50, 24), ui::Rgb(230, 180, 80));
      c.Text("L/R", cells.stereo,
             {11, !stereoCapable ? palette.Skin(R::Text, ui::Rgba(130, 132, 138, 70))
                  : stereoOn     ? ui::Rgb(245, 210, 130)
                                 : palette.Skin(R::Text, ui::Rgba(150, 152, 158, 190))});

      const bool remapped = route.remap >= 0 && route.remap < kNumRouteRemaps;
      const ui::Rect& rc = cells.remap;
      if (remapped) {
        c.FillRoundRect(rc, 3, ui::Rgb(40, 30, 60));
        c.StrokeRoundRect(rc, 3, ui::Rgb(180, 130, 240), ui::Pen(1));
      } else {
        c.FillRoundRect(
            rc, 3,
            palette.Skin(R::Button, hovered && hoverZone_ == G::Remap ? ui::Rgb(40, 44, 50) : ui::Rgb(20, 22, 28)));
        c.StrokeRoundRect(rc, 3, palette.Skin(R::Frame, ui::Rgba(110, 112, 118, 140)), ui::Pen(1));
      }
      std::array<ui::Point, 13> curve;
      // A remapped route whose table is not found gets the straight diagonal of an unmapped one,
      // but in the remap's colours.
      const RemapTable* table = remapped ? tables_.Find(route.remap) : nullptr;
      // Thirteen points 1 px apart run from 3 to 15 px into the cell, just short of the letter at
      // 16. Point 6 samples the curve at 6 / 12 = 0.5.
      for (int p = 0; p < 13; ++p) {
        const float t = table ? InterpolateTable128(*table, p / 12.0f) : p / 12.0f;
        curve[p] = {rc.left + 3 + p, (rc.bottom - 2) - t * (rc.Height() - 4)};
      }
      c.Polyline(curve, remapped ? ui::Rgb(210, 170, 250) : palette.Skin(R::Text, ui::Rgba(150, 152, 158, 150)),
                 ui::Pen(1.1f));
      c.Text(remapped ? std::string(1, static_cast<char>('A' + route.remap)) : std::string("-"),
             {rc.left + 16, rc.top, rc.right - 1, rc.bottom},
             {9, remapped ? ui::Rgb(232, 210, 250) : palette.Skin(R::Text, ui::Rgba(150, 152, 158, 180))});

      AmountBar(c, palette, cells.amount, route.amount, active ? colour : palette.Skin(R::Text, ui::Rgb(120, 140, 180)),
                AmountText(route));
    }

    // Drawn for binds and routes alike, as both can be deleted.
    const ui::Point x = cells.remove.Centre();
    const ui::Color cross =
        hovered && hoverZone_ == G::DeleteRow ? ui::Rgb(255, 120, 120) : ui::Rgba(200, 120, 140, 120);
    c.Line({x.x - 4, x.y - 4}, {x.x + 4, x.y + 4}, cross, ui::Pen(1.4f));
    c.Line({x.x - 4, x.y + 4}, {x.x + 4, x.y - 4}, cross, ui::Pen(1.4f));

    // The veil goes over the finished row and dims its cells together. Disabled is tested first,
    // so a route that is disabled and inert gets the darker veil without the red line.
    if (!row.bind && route.disabled) {
      c.FillRoundRect(r, 4, ui::Rgba(12, 13, 16, 150));
    } else if (inert) {
      c.FillRoundRect(r, 4, ui::Rgba(12, 13, 16, 120));
      c.Line({cells.source.left, r.CentreY()}, {cells.destination.right, r.CentreY()}, ui::Rgba(225, 80, 80, 230),
             ui::Pen(1.6f));
    }
  }

  if (g.HasScrollbar()) {
    c.FillRoundRect(g.Track(), 4, palette.Skin(R::Frame, ui::Rgba(120, 150, 200, 70)));
    c.FillRoundRect(g.Thumb(), 4,
                    palette.Skin(R::Accent, DraggingThumb() ? ui::Rgb(165, 205, 245) : ui::Rgba(120, 165, 225, 215)));
  }
}

}  // namespace editor
