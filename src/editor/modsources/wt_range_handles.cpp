/*
 * Puts two draggable handles at the right edge of an LFO's display, for the start and end of the
 * wavetable range. The widget itself covers a narrow strip, but its geometry is taken from the
 * parent display, so handles and lines match the display's height. Tick keeps the strip in place,
 * notices changed values and updates the frame count used for the labels. A press picks the
 * handle, dragging edits its parameter, and release ends the gesture.
 */
#include "editor/modsources/wt_range_handles.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/modsources/lfo_display.h"
#include "files/library/wavetable_library.h"
#include "model/params/param_families.h"
#include "model/routes/mod_route_list.h"
#include "model/routes/mod_sources.h"
#include "model/wavetable/builtin_waves.h"
#include "plugin/wavetables/osc_tables.h"

namespace editor {
namespace {

using Handle = WtRangeGeometry::Handle;

// Assumed when the LFO is not routed to any oscillator's wavetable position.
constexpr int kDefaultFrames = 256;
constexpr float kDash = 4, kDashPeriod = 7;
constexpr ModDestId kOscPositions[] = {ModDestId::Osc1WtPosition, ModDestId::Osc2WtPosition, ModDestId::Osc3WtPosition};

// Exact comparison works for values set here: ValueAt clamps to exactly 0 and 1, and a double
// click writes those numbers.
bool IsWholeTable(double start, double end) { return start == 0 && end == 1; }

/// The frames of what oscillator `osc` plays: its own table's, or its library wave's; 1 when neither is known yet.
int OscWaveFrames(const PageLinks& links, int osc) {
  if (!links.params) return 1;
  const int wave = links.params->Index(kOscIds.wave[static_cast<size_t>(osc)]);
  if (wave == kEditorLiveWave) {
    // The preview holds the frames one after another, so its size divided by the frame size is
    // their number. An empty preview gives 0, which is raised to 1 below.
    const int frames =
        links.tables ? static_cast<int>(links.tables->OscPreview(osc).size()) / OscTables::kPreviewFrameSize : 0;
    return std::max(frames, 1);
  }
  const WavetableRef table = links.wavetables ? links.wavetables->Find(wave) : nullptr;
  return table && table->FrameCount() > 0 ? table->FrameCount() : 1;
}

}  // namespace

float WtRangeGeometry::Y(double value) const {
  // The range takes up 96% of the height, with larger values higher. In a display from 0 to 100
  // with its middle at 50, value 1 lies at 2, value 0 at 98 and 0.75 at 26.
  return Middle() - 0.48f * (Bottom() - Top()) * static_cast<float>(2 * value - 1);
}

double WtRangeGeometry::ValueAt(float y) const {
  // The inverse of Y: with the same display, 26 gives (24 / 48 + 1) / 2 = 0.75. The floor of 1
  // prevents a division by zero while the display has no height, and the clamp holds a drag past
  // either end at 0 or 1.
  const float half = std::max(0.48f * (Bottom() - Top()), 1.0f);
  return std::clamp(((Middle() - y) / half + 1) / 2, 0.0f, 1.0f);
}

WtRangeGeometry::Handle WtRangeGeometry::HandleAt(ui::Point pos, double start, double end) const {
  if (pos.x < bounds.right - 10 || pos.x > bounds.right + 1) return Handle::None;
  const float toStart = std::abs(pos.y - Y(start)), toEnd = std::abs(pos.y - Y(end));
  if (std::min(toStart, toEnd) > kReach) return Handle::None;
  // On a tie Start wins, so when both handles lie on one spot, Start is the one that gets dragged
  // off.
  return toStart <= toEnd ? Handle::Start : Handle::End;
}

int WtFrameNumber(double value, int frames) {
  const int last = std::max(frames, 1) - 1;
  // Counts frames from 1 for display: of 256 frames, 0 is frame 1, 1 is frame 256, and 0.5 gives
  // 127.5, rounded to 128 and shown as 129.
  return std::clamp(static_cast<int>(std::lround(last * value)), 0, last) + 1;
}

int LfoWtFrameCount(std::span<const ModRoute> routes, int lfo, const std::function<int(int osc)>& oscFrames) {
  const ModSourceId source = kLfoSources[static_cast<size_t>(lfo)];
  for (const ModRoute& route : routes) {
    if (route.source != source) continue;
    // The order of the routes decides, not that of the oscillators: the first matching route wins.
    // Its count is raised to at least 2, even when the oscillator's table is not known.
    for (int osc = 0; osc < static_cast<int>(std::size(kOscPositions)); ++osc)
      if (route.destination == kOscPositions[osc]) return std::max(oscFrames(osc), 2);
  }
  return kDefaultFrames;
}

WtRangeHandles::WtRangeHandles(EditorContext& context, int lfo)
    : Widget(context, {}, kLfoIds.wtStart[static_cast<size_t>(lfo)]), lfo_(lfo) {}

// The strip's own bounds serve only while there is no parent.
WtRangeGeometry WtRangeHandles::Geometry() const { return {Parent() ? Parent()->Bounds() : Bounds()}; }

ParamId WtRangeHandles::IdOf(Handle handle) const {
  return handle == Handle::Start ? kLfoIds.wtStart[static_cast<size_t>(lfo_)]
                                 : kLfoIds.wtEnd[static_cast<size_t>(lfo_)];
}

double WtRangeHandles::Start() const {
  const ParamEdits* params = Context().Links().params;
  return params ? params->Plain(IdOf(Handle::Start)) : 0;
}

double WtRangeHandles::End() const {
  const ParamEdits* params = Context().Links().params;
  return params ? params->Plain(IdOf(Handle::End)) : 1;
}

int WtRangeHandles::FrameCount() const { return frames_; }

// The dashed lines and labels run across the display, far outside the strip that Bounds() covers,
// so a redraw has to take in the whole display.
ui::Rect WtRangeHandles::DrawArea() const { return Geometry().bounds.Inset(-1); }

bool WtRangeHandles::IsHit(ui::Point pos) const {
  // A curve node under the pointer takes precedence, so nodes near the right edge can still be
  // grabbed.
  if (const auto* display = dynamic_cast<const LfoDisplay*>(Parent()); display && display->HasNodeAt(pos)) return false;
  return Context().Links().params && Geometry().HandleAt(pos, Start(), End()) != Handle::None;
}

void WtRangeHandles::Tick() {
  // The strip follows the display it lies on, which the page places.
  if (const ui::Rect strip = Geometry().Strip(); Parent() && strip != Bounds()) SetBounds(strip);
  // Values are polled, so changes made elsewhere than by these handles are noticed too.
  if (const double start = Start(), end = End(); start != shownStart_ || end != shownEnd_) {
    shownStart_ = start, shownEnd_ = end;
    SetDirty();
  }
  FollowRoutes();
}

void WtRangeHandles::FollowRoutes() {
  const ModRouteList* routes = Context().Links().routes;
  if (!routes) return;
  const uint32_t revision = routes->Revision();
  // A table loaded into the oscillator changes its count without a route changing: a few checks a second will do.
  if (revision == routeRevision_ && !Context().RedrawDue(*this, 250)) return;
  routeRevision_ = revision;
  const std::vector<ModRoute> list = routes->CopyModRoutes();
  const PageLinks& links = Context().Links();
  // The lambda borrows `links`, which is fine as LfoWtFrameCount calls it before returning and
  // does not keep it.
  const int frames = LfoWtFrameCount(list, lfo_, [&links](int osc) { return OscWaveFrames(links, osc); });
  if (std::exchange(frames_, frames) != frames) SetDirty();
}

void WtRangeHandles::OnMouseOver(const ui::MouseEvent& event) {
  const Handle handle = Geometry().HandleAt(event.pos, Start(), End());
  // Binds the widget to the parameter of the handle under the pointer. Away from both handles the
  // last binding stays.
  if (handle != Handle::None && Param() != IdOf(handle)) Bind(IdOf(handle));
}

void WtRangeHandles::OnMouseDown(const ui::MouseEvent& event) {
  // The right button opens the display's own menus, as it does anywhere on it.
  if (event.IsRight()) {
    if (Parent()) Parent()->OnMouseDown(event);
    return;
  }
  if (!event.IsLeft()) return;
  // A press alone edits nothing; the value first changes when the pointer is dragged.
  dragged_ = Geometry().HandleAt(event.pos, Start(), End());
  SetDirty();
}

void WtRangeHandles::OnDoubleClick(const ui::MouseEvent& event) {
  if (!event.IsLeft()) return OnMouseDown(event);
  const Handle handle = Geometry().HandleAt(event.pos, Start(), End());
  if (handle == Handle::None) return;
  // Resets the handle to its end of the full range. The gesture is closed at once and the drag
  // cleared, so moving on with the button held does not shift the handle again.
  gestures_.Edit(GetScene(), IdOf(handle), handle == Handle::Start ? 0 : 1);
  gestures_.EndAll();
  dragged_ = Handle::None;
  SetDirty();
}

void WtRangeHandles::OnMouseDrag(const ui::MouseEvent& event) {
  if (dragged_ == Handle::None) return;
  gestures_.Edit(GetScene(), IdOf(dragged_), Geometry().ValueAt(event.pos.y));
  SetDirty();
}

void WtRangeHandles::OnMouseUp(const ui::MouseEvent&) {
  gestures_.EndAll();
  dragged_ = Handle::None;
  SetDirty();
}

void WtRangeHandles::Draw(ui::Canvas& canvas) const {
  if (!Context().Links().params) return;
  const WtRangeGeometry g = Geometry();
  const ui::Rect& r = g.bounds;
  const double start = Start(), end = End();
  const bool whole = IsWholeTable(start, end);
  const ui::Color colour = ui::Argb(whole ? 90 : 235, 255, 190, 90);
  // Offsets from the line to its label: the start's stands above and the end's below, so they stay
  // apart even when both values are equal.
  const struct {
    double value;
    float labelTop, labelBottom;
  } ends[] = {{start, -13, -1}, {end, 1, 13}};
  for (const auto& e : ends) {
    const float y = g.Y(e.value);
    // With the full range selected only the dim triangles show, until a handle is held.
    if (!whole || dragged_ != Handle::None) {
      // Dashes of 4 start every 7 units, and the last is cut off where the handle area begins.
      for (float x = r.left + 4; x < r.right - 12; x += kDashPeriod)
        canvas.Line({x, y}, {std::min(x + kDash, r.right - 12), y}, colour, 1);
      canvas.Text("Frm " + std::to_string(WtFrameNumber(e.value, frames_)),
                  {r.right - 70, y + e.labelTop, r.right - 12, y + e.labelBottom},
                  {.size = 9, .color = colour, .align = ui::Align::Right});
    }
    canvas.FillTriangle({r.right - 2, y - 4}, {r.right - 2, y + 4}, {r.right - 9, y}, colour);
  }
}

}  // namespace editor
