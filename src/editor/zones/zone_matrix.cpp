/*
 * Shows the sampler's zones as rectangles over keys (across) and velocity (up) and turns mouse
 * gestures into zone edits, selection, panning and zooming. XOfKey and YOfVelocity map the view to
 * pixels, KeyAtX and VelocityAtY map back, and both drawing and hit testing rest on them. A press
 * records the zone, its values and the list version; drags compute from those values, and the
 * release decides on an undo step or on stepping through stacked zones. Zone indices hold for a
 * single list version, so the selection and the drag carry that version and lapse when it changes.
 * Tick publishes the view to shared state and asks for a redraw when something shown has changed.
 */
#include "editor/zones/zone_matrix.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "base/number_text.h"
#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "files/audio/audio_file.h"
#include "model/note_names.h"
#include "model/params/param_ids.h"
#include "plugin/sampler_edit/sampler_editing.h"
#include "plugin/undo/undo_history.h"
#include "ui/text.h"

namespace editor {
namespace {

constexpr float kEdgeGrip = 5, kClickSlop = 2.5f, kLabelStrip = 10;
constexpr const char* kTooltip =
    "Zone Matrix — click to select; drag an edge to resize the key/velocity range, drag the body to relocate (root "
    "follows). Color groups share an SFZ rrGroup (round-robin variations).";
// The loading bar: its size, the share of it that its light band takes, and how often it moves on.
constexpr float kLoadBarWidth = 280, kLoadBarShare = 0.55f, kLoadBarHeight = 12, kSweepShare = 0.18f;
// One pass of the light band takes 6 s; at a redraw every 125 ms that makes 48 steps.
constexpr std::int64_t kSweepMs = 6000, kLoadFrameMs = 125;
/// How often the zones that play now are looked at again.
constexpr int kChosenPeriodMs = 125;
// The mark of a carried file or piece: half its band's width, its label's widest, and how far its soft edges reach
// past them.
constexpr float kDropBandHalfWidth = 7, kDropLabelWidth = 180, kDropMarkerReach = 2;

/// The zone's name without its folder and extension, or its index when it has none.
std::string ZoneLabel(const kvnode::Zone& zone, int index) {
  // The folder goes first, so that a dot in a folder's name is not taken for the extension:
  // "kits.v2/Snare.01.wav" becomes "Snare.01". A dot at the very start stays, and a name that ends
  // in a slash leaves nothing, which gives the index.
  std::string name = zone.name;
  if (const auto slash = name.find_last_of("/\\"); slash != std::string::npos) name.erase(0, slash + 1);
  if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
  return name.empty() ? std::to_string(index) : name;
}

}  // namespace

// Brings the view back into its limits after a pan or zoom. The zooms come first because the
// offsets' upper limits depend on them: at zoomY 4 velOffset may reach 0.75, at zoomY 1 it must be
// 0. The key limits need VisibleKeys() to be at most 96, or std::clamp would get its bounds in the
// wrong order.
void ZoneView::Clamp() {
  zoomX = std::clamp(zoomX, 1.0f, 12.0f);
  zoomY = std::clamp(zoomY, 1.0f, 4.0f);
  keyOffset = std::clamp(keyOffset, 12.0f, 108 - VisibleKeys());
  velOffset = std::clamp(velOffset, 0.0f, 1 - 1 / zoomY);
}

// Centred in the bounds; 280 wide where there is room, otherwise 55% of the width, so bounds of
// 400 give a bar of 220.
ui::Rect LoadBarRect(const ui::Rect& bounds) {
  const float width = std::min(kLoadBarWidth, kLoadBarShare * bounds.Width());
  const ui::Point centre = bounds.Centre();
  return {centre.x - width / 2, centre.y - kLoadBarHeight / 2, centre.x + width / 2, centre.y + kLoadBarHeight / 2};
}

// Gives a group the same colour each time without a table: the multiplication spreads neighbouring
// group numbers far apart, and the top byte of the product picks the hue. Group 0 has a fixed
// colour of its own.
ui::Color RoundRobinColor(int group) {
  if (group == 0) return ui::Argb(110, 170, 90, 90);
  const std::uint32_t hash = static_cast<std::uint32_t>(group) * 2654435761u;
  // The top byte gives a hue from 0 to 4.25 on a six-part colour wheel. Group 1 has the top byte
  // 158, so h is 2.63, x is about 0.296, and the colour comes out as 97, 216, 173.
  const float h = static_cast<float>(hash >> 24) / 60, c = 0.4675f;
  const float x = c * (1 - std::abs(std::fmod(h, 2.0f) - 1));
  float r = 0, g = 0, b = 0;
  if (h < 1)
    r = c, g = x;
  else if (h < 2)
    r = x, g = c;
  else if (h < 3)
    g = c, b = x;
  else if (h < 4)
    g = x, b = c;
  else
    r = x, b = c;
  // The added 0.3825 lifts each channel to at least 97, and c limits it to 216, so that no group
  // turns out too dark or too glaring for the dark name text.
  const auto channel = [](float v) { return static_cast<int>((v + 0.3825f) * 255); };
  return ui::Argb(110, channel(r), channel(g), channel(b));
}

ZoneMatrix::ZoneMatrix(EditorContext& context)
    : Widget(context, {}),
      sampler_(context.Links().sampler),
      history_(context.Links().history),
      params_(context.Links().params),
      selection_(context.State<ZoneSelection>()),
      published_(context.State<ZoneMatrixView>()),
      browserDrag_(context.State<BrowserDrag>()) {
  // Goes together with OpaqueArea, which names the ground that Draw fills.
  SetOpaqueGround(true);
  SetTooltip(kTooltip);
}

// Hands the visible key range and the selected zone's root to the shared ZoneMatrixView. While a
// load runs there is no zone set, so the highlighted key falls back to -1.
void ZoneMatrix::Publish() {
  published_.firstKey = view_.keyOffset;
  published_.visibleKeys = view_.VisibleKeys();
  published_.shown = IsVisible() && !GetScene().FollowingAhead();
  int highlighted = -1;
  if (const int selected = SelectedZone(); selected >= 0)
    if (const auto set = Zones(); set && selected < std::ssize(set->zones)) highlighted = set->zones[selected].rootKey;
  published_.highlightedKey = highlighted;
}

// Withdraws the published view at once instead of leaving it until the next Publish.
void ZoneMatrix::OnVisibilityChanged(bool visible) {
  if (!visible) published_.shown = false;
}

// Returns false when the file was not taken: no path, no handler, or a point outside the bounds.
// The key comes from the horizontal position alone; the height plays no part.
bool ZoneMatrix::DropFileAt(ui::Point at, const std::string& path) {
  if (path.empty() || !onDropFile || !Bounds().Contains(at)) return false;
  onDropFile(path, KeyAtX(at.x));
  SetDirty();
  return true;
}

// Takes the first path with an audio extension and leaves the rest; a drop with none does nothing.
void ZoneMatrix::OnDrop(std::span<const std::string> paths, ui::Point at) {
  const auto sound = std::ranges::find_if(paths, [](const std::string& path) { return HasAudioExtension(path); });
  if (sound != paths.end()) DropFileAt(at, *sound);
}

// The one source of the mark's geometry, for drawing it as well as for marking its area dirty. The
// label starts 8 right of the mark but no later than 180 before the right edge: with that edge at
// 800 and the mark at 700 it spans 620 to 796, and so crosses the mark instead of being cut off.
DropMarkerPlace DropMarkerAt(const ui::Rect& bounds, const ui::Rect& plot, float x) {
  const float at = std::clamp(x, plot.left, plot.right);
  return {.x = at,
          .band = {at - kDropBandHalfWidth, plot.top, at + kDropBandHalfWidth, plot.bottom},
          .label = {std::min(bounds.right - kDropLabelWidth, at + 8), plot.top + 1, bounds.right - 4, plot.top + 15}};
}

void ZoneMatrix::DrawDropMarker(ui::Canvas& canvas) const {
  if (!browserDrag_.active || !Bounds().Contains(browserDrag_.pos)) return;
  const DropMarkerPlace place = DropMarkerAt(Bounds(), Plot(), browserDrag_.pos.x);
  const ui::Rect p = Plot(), box = place.label;
  const ui::Color marker = ui::Rgb(120, 230, 180);
  canvas.FillRect(place.band, marker.WithAlpha(50));
  canvas.Line({place.x, p.top}, {place.x, p.bottom}, marker, 1.5f);
  canvas.FillRect(box, ui::Argb(220, 10, 12, 14));
  canvas.Text(ui::Ellipsized("▶ " + browserDrag_.label, box.Width() - 6, 10),
              {box.left + 4, box.top, box.right, box.bottom}, {.size = 10, .color = marker, .align = ui::Align::Left});
}

// Redraws just the band and the label around a point, not the whole matrix. It marks the label's
// full box, since the text's own width is not known here.
void ZoneMatrix::MarkDropMarker(ui::Point at) {
  if (!Bounds().Contains(at)) return;
  const DropMarkerPlace place = DropMarkerAt(Bounds(), Plot(), at.x);
  SetAreaDirty(place.band.Inset(-kDropMarkerReach));
  SetAreaDirty(place.label.Inset(-kDropMarkerReach));
}

// The zones' area. It has the full width of the bounds, which is why the horizontal conversions
// may use either rectangle.
ui::Rect ZoneMatrix::Plot() const {
  const ui::Rect b = Bounds();
  return {b.left, b.top + 2, b.right, b.bottom - kLabelStrip};
}

// Left edge of a key. A zone's right edge is therefore XOfKey(highKey + 1), or its last key would
// have no width. With 96 keys visible from 12 on and a width of 960, key 60 starts 480 from the
// left.
float ZoneMatrix::XOfKey(float key) const {
  const ui::Rect b = Bounds();
  return b.left + (key - view_.keyOffset) / view_.VisibleKeys() * b.Width();
}

float ZoneMatrix::YOfVelocity(float velocity) const {
  const ui::Rect p = Plot();
  return p.bottom - (velocity - view_.velOffset) * view_.zoomY * p.Height();
}

// The inverse of XOfKey. Rounding down gives the whole width of a key to that key, and the clamp
// lets a drag run past the edge of the matrix. Without a width the answer is 60, which avoids a
// division by zero.
int ZoneMatrix::KeyAtX(float x) const {
  const ui::Rect b = Bounds();
  if (b.Width() < 1) return 60;
  const float key = std::floor(view_.VisibleKeys() * (x - b.left) / b.Width() + view_.keyOffset);
  return std::clamp(static_cast<int>(key), 0, 127);
}

float ZoneMatrix::VelocityAtY(float y) const {
  const ui::Rect p = Plot();
  if (p.Height() < 1) return 0;
  return std::clamp((p.bottom - y) / p.Height() / view_.zoomY + view_.velOffset, 0.0f, 1.0f);
}

// Null without a sampler and during a load, so each caller must check it. The shared pointer keeps
// the set alive while the caller reads it.
std::shared_ptr<const kvnode::ZoneSet> ZoneMatrix::Zones() const {
  if (!sampler_ || sampler_->Zones().IsBusy()) return nullptr;
  return sampler_->Zones().ZoneSnapshot();
}

// The stored index counts only for the list it was chosen in. A zone that is not chosen now yields
// -1 here but stays stored, so it is selected again once it is chosen again in the same list.
int ZoneSelection::Valid(SamplerEditing* sampler) const {
  if (!sampler || zone < 0 || version != sampler->Zones().ListVersion()) return -1;
  // A zone that waits for a controller stays chosen: it is still the one the user edits.
  return sampler->Zones().ZoneChosenNow(zone) ? zone : -1;
}

// Stores the current list version with the index, which Valid compares later; any negative number
// means no zone.
void ZoneSelection::Select(SamplerEditing* sampler, int n) {
  zone = std::max(n, -1);
  version = sampler ? sampler->Zones().ListVersion() : 0;
}

// Both places are marked: the old one to wipe the mark, the new one to show it. An empty was
// stands for a carry that just arrived, an empty now for one that left. Controls other than a
// ZoneMatrix are passed over.
void MarkCarriedMove(ui::Control* matrix, std::optional<ui::Point> was, std::optional<ui::Point> now) {
  auto* zones = dynamic_cast<ZoneMatrix*>(matrix);
  if (!zones || was == now) return;
  if (was) zones->MarkDropMarker(*was);
  if (now) zones->MarkDropMarker(*now);
}

int ZoneMatrix::SelectedZone() const { return selection_.Valid(sampler_); }

void ZoneMatrix::SelectZone(int zone) {
  selection_.Select(sampler_, zone);
  SetDirty();
}

// Lists the zones under the point, best choice first; Press takes the first and OnMouseUp steps
// through the rest.
std::vector<int> ZoneMatrix::ZonesAt(ui::Point at) const {
  std::vector<int> hits;
  const auto set = Plot().Contains(at) ? Zones() : nullptr;
  if (!set) return hits;
  const std::vector<kvnode::Zone>& zones = set->zones;
  // Zones that the section, articulation and key switch rule out are not offered; those that wait for a controller
  // are, after the ones that play now.
  const std::vector<bool> chosen = sampler_->Zones().ChosenNow(*set);
  const std::vector<bool> playing = sampler_->Zones().MatchingNow(*set);
  struct Hit {
    int index;
    bool waits, release;
    float span;
  };
  std::vector<Hit> found;
  // Runs backwards because later zones are drawn on top, and the stable sort keeps that order
  // among equals.
  for (int i = static_cast<int>(zones.size()) - 1; i >= 0; --i) {
    const kvnode::Zone& z = zones[i];
    if (!chosen[i]) continue;
    const float left = XOfKey(static_cast<float>(z.lowKey)), right = XOfKey(static_cast<float>(z.highKey + 1));
    const float top = YOfVelocity(z.velHigh), bottom = YOfVelocity(z.velLow);
    if (at.x < left || at.x > right || at.y < top || at.y > bottom) continue;
    found.push_back({i, !playing[i], z.trigger == kvnode::ZoneTrigger::Release, z.velHigh - z.velLow});
  }
  // Playing zones go before waiting ones, then those without the release trigger before those with
  // it, then the narrower velocity range. If zone 0 covers 0 to 1 and zone 3 covers 0.5 to 1, a
  // click at 0.75 gives 3, then 0: the small zone would be hard to reach otherwise.
  std::stable_sort(found.begin(), found.end(), [](const Hit& a, const Hit& b) {
    if (a.waits != b.waits) return !a.waits;
    if (a.release != b.release) return !a.release;
    return a.span < b.span - 1e-4f;
  });
  for (const Hit& hit : found) hits.push_back(hit.index);
  return hits;
}

int ZoneMatrix::ZoneAt(ui::Point at) const {
  const std::vector<int> hits = ZonesAt(at);
  return hits.empty() ? -1 : hits.front();
}

void ZoneMatrix::Tick() {
  // Comes before the early return, so that a hidden matrix still publishes that it is not shown.
  Publish();
  if (!sampler_ || !IsVisible()) return;
  ZoneEditor& zones = sampler_->Zones();
  const bool busy = zones.IsBusy();
  const int generation = zones.EditGeneration(), version = zones.ListVersion();
  // The bar moves on at one pace, its light band and its count together: drawn again for each file read, an
  // instrument of hundreds of files kept the window's renderer busy for the whole load.
  if (const std::int64_t now = Context().GetScene().NowMs();
      busy && (!seenBusy_ || now - loadFrameMs_ >= kLoadFrameMs)) {
    loadFrameMs_ = now;
    loadCounts_ = zones.LoadCounts();
    SetDirty();
  }
  // Clears the counts, so that the next load does not begin with the figures of the last one.
  if (!busy) loadCounts_ = {};
  // A list of another size is asked about at once instead of at the next period, because Draw can
  // use the cached answers only if there is one for each zone.
  if (const auto set = Zones();
      set && (shownChosen_.size() != set->zones.size() || Context().RedrawDue(*this, kChosenPeriodMs)))
    if (std::vector<bool> chosen = zones.ChosenNow(*set); chosen != shownChosen_) {
      shownChosen_ = std::move(chosen);
      SetDirty();
    }
  // The selection is shared state that other controls may change, so it is compared here as well
  // and not just redrawn in SelectZone.
  if (busy == seenBusy_ && generation == seenGeneration_ && version == seenVersion_ &&
      selection_.zone == seenSelection_)
    return;
  seenBusy_ = busy, seenGeneration_ = generation, seenVersion_ = version, seenSelection_ = selection_.zone;
  SetDirty();
}

void ZoneMatrix::OnMouseDown(const ui::MouseEvent& event) {
  if (!event.IsLeft()) return;
  Press(event);
}

// Chooses the zone and the kind of drag, and records what the drag and the release need later. It
// changes no zone.
void ZoneMatrix::Press(const ui::MouseEvent& event) {
  hitList_ = ZonesAt(event.pos);
  versionAtPress_ = sampler_ ? sampler_->Zones().ListVersion() : 0;
  int target = hitList_.empty() ? -1 : hitList_.front();
  pressedOnSelected_ = false;
  dragDistance_ = 0;
  const int selected = SelectedZone();
  // If the selected zone lies under the point, it stays the target even below others, so that a
  // buried zone can be dragged after it was chosen. The release may then step on to the next zone
  // of the stack.
  if (target >= 0 && selected >= 0 && std::find(hitList_.begin(), hitList_.end(), selected) != hitList_.end()) {
    target = selected;
    pressedOnSelected_ = true;
  }
  dragZone_ = -1, drag_ = Drag::None, panning_ = false;
  // A press on empty ground keeps the selection. It pans if the view is zoomed, as there is
  // nothing to pan at full view.
  if (target < 0) {
    panning_ = view_.zoomX > 1.001f || view_.zoomY > 1.001f;
    return;
  }
  SelectZone(target);
  const auto set = Zones();
  if (!set || target >= static_cast<int>(set->zones.size())) return;
  const kvnode::Zone& z = set->zones[target];
  // An edge can be grabbed only if it lies within the plot or at most 5 outside it; one scrolled
  // further away is no target.
  const ui::Rect grip = Plot().Inset(-kEdgeGrip);
  const float xl = XOfKey(static_cast<float>(z.lowKey)), xr = XOfKey(static_cast<float>(z.highKey + 1));
  const float yt = YOfVelocity(z.velHigh), yb = YOfVelocity(z.velLow);
  const float x = event.pos.x, y = event.pos.y;
  const auto near = [](float a, float b) { return std::abs(a - b) <= kEdgeGrip; };
  const bool inX = [&](float e) { return e >= grip.left && e <= grip.right; }(xl);
  // The first edge that fits wins. Near a corner the key range is resized rather than the
  // velocity, and on a zone 8 wide a press in its middle takes the left edge.
  if (inX && near(x, xl))
    drag_ = Drag::Left;
  else if (xr >= grip.left && xr <= grip.right && near(x, xr))
    drag_ = Drag::Right;
  else if (yt >= grip.top && yt <= grip.bottom && near(y, yt))
    drag_ = Drag::Top;
  else if (yb >= grip.top && yb <= grip.bottom && near(y, yb))
    drag_ = Drag::Bottom;
  else
    drag_ = Drag::Body;
  dragZone_ = target;
  dragVersion_ = versionAtPress_;
  keyAtPress_ = KeyAtX(x);
  // Drags work from these values and not from the last step, so rounding to whole keys does not
  // add up along the way.
  lowAtPress_ = z.lowKey, highAtPress_ = z.highKey, rootAtPress_ = z.rootKey;
  velLowAtPress_ = z.velLow, velHighAtPress_ = z.velHigh;
  // Lets the release see whether anything else has written an undo step in the meantime.
  if (history_) undoCursorAtPress_ = history_->Cursor(), undoCountAtPress_ = history_->Count();
}

void ZoneMatrix::OnDoubleClick(const ui::MouseEvent& event) {
  if (!event.IsLeft()) return;
  // On empty ground a double-click returns to the default view.
  if (ZoneAt(event.pos) < 0) {
    view_ = ZoneView{};
    SetDirty();
    return;
  }
  Press(event);
  // Keeps the release of a double-click from stepping to the next stacked zone.
  pressedOnSelected_ = false;
}

void ZoneMatrix::OnMouseDrag(const ui::MouseEvent& event) {
  // Sums the path and not the distance from the press, so a drag that returns to its start is not
  // taken for a click.
  dragDistance_ += std::abs(event.delta.x) + std::abs(event.delta.y);
  const ui::Rect p = Plot();
  if (panning_) {
    // The content follows the pointer: with 48 keys over 960 pixels, a move of 96 to the right
    // lowers keyOffset by 4.8. Downward moves raise velOffset for the same reason.
    if (p.Width() > 1) view_.keyOffset -= view_.VisibleKeys() * event.delta.x / p.Width();
    if (p.Height() > 1) view_.velOffset += event.delta.y / p.Height() / view_.zoomY;
    view_.Clamp();
    SetDirty();
    return;
  }
  if (dragZone_ < 0 || drag_ == Drag::None) return;
  // Once the list is replaced the index may belong to another zone, so the drag ends here and
  // later moves do nothing.
  if (!sampler_ || sampler_->Zones().IsBusy() || sampler_->Zones().ListVersion() != dragVersion_) {
    dragZone_ = -1, drag_ = Drag::None;
    return;
  }
  DragZoneTo(event.pos);
  SetDirty();
}

void ZoneMatrix::DragZoneTo(ui::Point at) {
  ZoneEditor& zones = sampler_->Zones();
  // Nothing changes once the list is replaced, even by a load that lands in the middle of this call.
  const ZoneRef target(dragZone_, dragVersion_);
  switch (drag_) {
    // An edge drag passes the opposite edge as it was at the press, so that edge stays put.
    case Drag::Left: zones.SetZoneKeyRange(target, KeyAtX(at.x), highAtPress_); break;
    case Drag::Right: zones.SetZoneKeyRange(target, lowAtPress_, KeyAtX(at.x)); break;
    case Drag::Bottom:
      // The upper velocity passes through UnitToMidi127 and back, which puts it on a whole 127th;
      // the lower one is passed on as it is.
      zones.SetZoneVelocityRange(target, VelocityAtY(at.y), UnitToMidi127(velHighAtPress_) / 127.0);
      break;
    case Drag::Top: zones.SetZoneVelocityRange(target, velLowAtPress_, UnitToMidi127(VelocityAtY(at.y)) / 127.0); break;
    // Moves keys and root together and leaves the velocity range alone, whatever the pointer's
    // height.
    case Drag::Body: {
      const int key = KeyAtX(at.x), width = highAtPress_ - lowAtPress_;
      // The zone keeps its width at both ends of the keyboard. Keys 60 to 72 pressed at 65 and
      // dragged to 3 would be -2 to 10 and become 0 to 12. The root is taken from the corrected
      // low key, so a root of 64 becomes 4.
      int low = key + lowAtPress_ - keyAtPress_, high = key + highAtPress_ - keyAtPress_;
      if (low < 0) low = 0, high = width;
      if (high >= 128) high = 127, low = 127 - width;
      const int root = std::clamp(low + rootAtPress_ - lowAtPress_, 0, 127);
      zones.SetZoneKeyRange(target, low, high);
      zones.SetZoneRoot(target, root);
      // With a single zone its root is the sampler's own.
      if (params_ && zones.ZoneSnapshot()->zones.size() == 1) {
        // Begin runs once per drag, on the first move; OnMouseUp closes the gesture with End.
        if (!rootGesture_) params_->Begin(kSampRoot);
        rootGesture_ = true;
        params_->SetPlain(kSampRoot, root);
      }
      break;
    }
    case Drag::None: break;
  }
}

// A drag that came back to the starting values counts as no change and leaves no undo step. A list
// that is gone or too short counts as changed. Expects dragZone_ to be at least 0.
bool ZoneMatrix::ZoneChangedSincePress() {
  const auto set = sampler_ ? sampler_->Zones().ZoneSnapshot() : nullptr;
  if (!set || dragZone_ >= static_cast<int>(set->zones.size())) return true;
  const kvnode::Zone& z = set->zones[dragZone_];
  return z.lowKey != lowAtPress_ || z.highKey != highAtPress_ || z.rootKey != rootAtPress_ ||
         z.velLow != velLowAtPress_ || z.velHigh != velHighAtPress_;
}

void ZoneMatrix::OnMouseUp(const ui::MouseEvent& /*event*/) {
  if (rootGesture_ && params_) params_->End(kSampRoot);
  rootGesture_ = false;
  bool changed = false;
  if (dragZone_ >= 0) {
    changed = ZoneChangedSincePress();
    // Adds a step only if the history stands where it stood at the press, so one gesture is not
    // recorded twice.
    if (changed && history_ && history_->Cursor() == undoCursorAtPress_ && history_->Count() == undoCountAtPress_)
      history_->PushMatrixUndoStep(true);
  }
  const bool sameList = sampler_ && sampler_->Zones().ListVersion() == versionAtPress_;
  // Steps through a stack on repeated clicks. With hits 3 and 0, the first click selects 3, the
  // second 0 and the third 3 again. The list must be the one pressed on, since the kept indices
  // mean nothing in another.
  if (pressedOnSelected_ && !changed && dragDistance_ <= kClickSlop && hitList_.size() >= 2 && sameList) {
    const auto at = std::find(hitList_.begin(), hitList_.end(), selection_.zone);
    const int next = at == hitList_.end() || at + 1 == hitList_.end() ? hitList_.front() : *(at + 1);
    if (next != selection_.zone) SelectZone(next);
  }
  pressedOnSelected_ = false, dragZone_ = -1, drag_ = Drag::None, panning_ = false;
  SetDirty();
}

void ZoneMatrix::OnMouseOver(const ui::MouseEvent& event) {
  // Redraws when the hovered zone changes, not on each move of the pointer.
  if (const int zone = ZoneAt(event.pos); zone != hover_) {
    hover_ = zone;
    SetDirty();
  }
}

void ZoneMatrix::OnMouseOut() {
  if (hover_ == -1) return;
  hover_ = -1;
  SetDirty();
}

// Shift scrolls the keys, Ctrl zooms the velocity and the plain wheel zooms the keys. Returns
// false, leaving the event unused, while the plot has no size.
bool ZoneMatrix::OnWheel(const ui::WheelEvent& event) {
  const ui::Rect p = Plot(), b = Bounds();
  if (p.Width() < 1 || p.Height() < 1) return false;
  const float d = event.delta;
  if (event.mods.shift) {
    view_.keyOffset += view_.VisibleKeys() * d * 0.15f;
  } else if (event.mods.ctrl) {
    // The velocity under the pointer is read before the zoom changes and then held in place. From
    // zoomY 1 with the pointer at 0.75, one step gives zoomY 1.2 and velOffset 0.75 - 0.625 =
    // 0.125.
    const float v = VelocityAtY(event.pos.y), f = std::clamp((p.bottom - event.pos.y) / p.Height(), 0.0f, 1.0f);
    view_.zoomY = std::clamp(view_.zoomY * std::pow(1.2f, d), 1.0f, 4.0f);
    view_.velOffset = v - f / view_.zoomY;
  } else {
    const float f = std::clamp((event.pos.x - b.left) / b.Width(), 0.0f, 1.0f);
    // The same for the keys: with 96 visible from 12 on and the pointer in the middle, k is 60; if
    // 80 are visible after the step, keyOffset becomes 20.
    const float k = view_.VisibleKeys() * f + view_.keyOffset;
    view_.zoomX = std::clamp(view_.zoomX * std::pow(1.2f, d), 1.0f, 12.0f);
    view_.keyOffset = k - view_.VisibleKeys() * f;
  }
  // At the limits this moves the view, so the point under the pointer may shift there.
  view_.Clamp();
  SetDirty();
  return true;
}

void ZoneMatrix::DrawLoadBar(ui::Canvas& canvas) const {
  const ui::Rect bar = LoadBarRect(Bounds());
  const auto [done, total] = loadCounts_;
  const float radius = kLoadBarHeight / 2;
  canvas.FillRoundRect(bar, radius, ui::Paint::Vertical(bar, ui::Rgb(30, 32, 38), ui::Rgb(16, 17, 21)));
  // Before the number of files is known there is neither a filling nor a count, just the moving
  // band; this also avoids a division by zero. With 10 of 40 files read, a bar of 280 is filled to
  // 70.
  if (total >= 1) {
    const float share = std::clamp(static_cast<float>(done) / static_cast<float>(total), 0.0f, 1.0f);
    const ui::Rect filled{bar.left, bar.top, bar.left + share * bar.Width(), bar.bottom};
    const ui::Color accent = Pal(Col::Accent0);
    canvas.FillRoundRect(
        filled, radius,
        ui::Paint::Vertical(filled, accent, ui::Rgb(accent.r * 3 / 5, accent.g * 3 / 5, accent.b * 3 / 5)));
    canvas.FillRoundRect({filled.left, filled.top, filled.right, filled.top + 0.48f * filled.Height()}, radius,
                         ui::Argb(60, 255, 255, 255));
  }
  const float phase = static_cast<float>(Context().GetScene().NowMs() % kSweepMs) / kSweepMs;
  // The band starts wholly left of the bar and ends wholly right of it, so it slides in and out
  // without a jump when the phase wraps. The part outside the bar is cut off.
  const float bandWidth = kSweepShare * bar.Width(),
              bandLeft = bar.left + phase * (bar.Width() + bandWidth) - bandWidth;
  const ui::Rect band = ui::Rect{bandLeft, bar.top, bandLeft + bandWidth, bar.bottom}.Intersection(bar);
  if (!band.IsEmpty()) canvas.FillRoundRect(band, radius, ui::Argb(40, 255, 255, 255));
  canvas.StrokeRoundRect(bar, radius, Pal(Col::Frame0));
  if (total >= 1)
    canvas.Text(Format("%d / %d", done, total), {bar.left, bar.bottom + 2, bar.right, bar.bottom + 18},
                {.size = 11, .color = Pal(Col::Text0)});
}

void ZoneMatrix::DrawZoneLabels(ui::Canvas& canvas, const std::vector<kvnode::Zone>& zones,
                                std::vector<std::pair<int, ui::Rect>> shown, int selected) const {
  // Zones stacked on one another (round-robins, layers) would write their names over each other into an
  // unreadable smear: a name is left out where one already stands. The selected zone's name comes first, then
  // the hovered one's, then the zones drawn on top.
  std::reverse(shown.begin(), shown.end());
  // The selected zone must be moved after the hovered one, because the last move decides who
  // stands in front; the stable partition keeps the order of the others.
  std::stable_partition(shown.begin(), shown.end(), [&](const auto& z) { return z.first == hover_; });
  std::stable_partition(shown.begin(), shown.end(), [&](const auto& z) { return z.first == selected; });
  std::vector<ui::Rect> placed;
  for (const auto& [i, r] : shown) {
    // Too small for a readable name.
    if (r.Width() <= 26 || r.Height() <= 12) continue;
    const std::string text = ui::Ellipsized(ZoneLabel(zones[i], i), r.Width() - 4, 9);
    const ui::Point c = r.Centre();
    const float half = ui::TextWidth(text, 9) / 2 + 2;
    // The box follows the measured text and not the zone, so two overlapping zones may both show
    // their names if the texts do not touch.
    const ui::Rect box{c.x - half, c.y - 6, c.x + half, c.y + 6};
    if (std::any_of(placed.begin(), placed.end(), [&](const ui::Rect& p) { return p.Intersects(box); })) continue;
    placed.push_back(box);
    canvas.Text(text, r, {.size = 9, .color = ui::Rgb(20, 20, 24)});
  }
}

// Must agree with the fill that Draw begins with: the whole bounds in the same colour.
ui::Rect ZoneMatrix::OpaqueArea() const { return OpaqueInside(Bounds(), 0, Pal(Col::Display0)); }

void ZoneMatrix::Draw(ui::Canvas& canvas) const {
  const ui::Rect b = Bounds(), p = Plot();
  canvas.FillRect(b, Pal(Col::Display0));
  canvas.StrokeRect(b, Pal(Col::Frame0));
  // During a load there is no zone set to draw, so the bar takes the place of the grid and the
  // zones.
  if (sampler_ && sampler_->Zones().IsBusy()) return DrawLoadBar(canvas);
  if (p.Width() < 10 || p.Height() < 6) return;
  const ui::Color faint = ui::Argb(40, 255, 255, 255), strong = ui::Argb(90, 255, 255, 255);
  const float keyWidth = p.Width() / view_.VisibleKeys();
  const int first = std::max(0, static_cast<int>(std::floor(view_.keyOffset)));
  const int last = std::min(static_cast<int>(std::ceil(view_.keyOffset + view_.VisibleKeys())), 127);
  // Lines between single keys appear from 7 pixels a key on, as closer ones would merge into a
  // grey area. Each C is left out because it gets its stronger line below.
  if (keyWidth >= 7)
    for (int k = first; k <= last; ++k)
      if (k % 12 != 0) canvas.Line({XOfKey(k), p.top}, {XOfKey(k), p.bottom}, faint, 0.5f);
  for (int k = 12; k <= 108; k += 12) {
    const float x = XOfKey(static_cast<float>(k));
    if (x < p.left - 1 || x > p.right + 1) continue;
    canvas.Line({x, p.top}, {x, p.bottom}, strong, 1);
    char label[8];
    // Note 60 is labelled C4 and note 12 C0.
    std::snprintf(label, sizeof label, "C%d", k / 12 - 1);
    // The labels at the ends of the view stay whole inside it.
    const float centre = std::clamp(x, b.left + 12, b.right - 12);
    canvas.Text(label, {centre - 12, p.bottom, centre + 12, b.bottom}, {.size = 8, .color = Pal(Col::Text1)});
  }
  for (int i = 0; i <= 4; ++i) {
    const float y = YOfVelocity(i * 0.25f);
    if (y < p.top - 1 || y > p.bottom + 1) continue;
    canvas.Line({p.left, y}, {p.right, y}, faint, 0.5f);
    // The labels are 32, 64, 96 and 127; the top one is not 128, which is no MIDI velocity. Low
    // plots go without them.
    if (i > 0 && p.Height() > 60)
      canvas.Text(std::to_string(i == 4 ? 127 : i * 32), {p.left + 2, y, p.left + 30, y + 10},
                  {.size = 8, .color = Pal(Col::Text1), .align = ui::Align::Left});
  }
  canvas.StrokeRect(p, strong);

  const auto set = Zones();
  if (!set) return;
  const std::vector<kvnode::Zone>& zones = set->zones;
  std::vector<bool> fresh;  // only for a list that changed since the last tick
  if (shownChosen_.size() != zones.size()) fresh = sampler_->Zones().ChosenNow(*set);
  // Holds the chosen zones, including those that wait for a controller, so that what is drawn
  // agrees with what ZonesAt offers. The cached answers serve only if their number fits the list,
  // as they are read by zone index.
  const std::vector<bool>& matching = shownChosen_.size() == zones.size() ? shownChosen_ : fresh;
  const int selected = SelectedZone();
  const auto shownRect = [&](const kvnode::Zone& z) {
    const ui::Rect r{XOfKey(static_cast<float>(z.lowKey)), YOfVelocity(z.velHigh),
                     XOfKey(static_cast<float>(z.highKey + 1)), YOfVelocity(z.velLow)};
    return ui::Rect{std::max(r.left, p.left), std::max(r.top, p.top), std::min(r.right, p.right),
                    std::min(r.bottom, p.bottom)};
  };
  std::vector<std::pair<int, ui::Rect>> shown;  // the zones drawn, in drawing order
  for (int i = 0; i < static_cast<int>(zones.size()); ++i) {
    const kvnode::Zone& z = zones[i];
    if (!matching[i]) continue;
    const ui::Rect r = shownRect(z);
    // Clipping a zone outside the view gives a zero or negative size, which is dropped here too.
    if (r.Width() < 0.5f || r.Height() < 0.5f) continue;
    const ui::Color colour = RoundRobinColor(z.rrGroup);
    canvas.FillRect(r, colour);
    canvas.StrokeRect(r, ui::Rgba(colour.r, colour.g, colour.b, 255));
    if (i == hover_ && i != selected) canvas.FillRect(r, ui::Argb(50, 255, 255, 255));
    shown.emplace_back(i, r);
  }
  // The selected zone is marked over all the others, so that zones stacked above it do not hide the choice.
  if (selected >= 0 && selected < static_cast<int>(zones.size()) && matching[selected]) {
    const ui::Rect r = shownRect(zones[selected]);
    if (r.Width() >= 0.5f && r.Height() >= 0.5f) {
      canvas.FillRect(r, ui::Argb(90, 255, 190, 80));
      canvas.StrokeRect(r, ui::Rgb(255, 240, 150), 2);
    }
  }
  DrawZoneLabels(canvas, zones, std::move(shown), selected);
  if (selected >= 0 && selected < static_cast<int>(zones.size())) {
    const kvnode::Zone& z = zones[selected];
    char info[160];
    // The gain is held at 1e-4 or more, so silence reads -80.0 dB and not minus infinity; a gain
    // of 0.5 reads -6.0 dB.
    std::snprintf(info, sizeof info, "Z%d   root %s   keys %s–%s   vel %d–%d   tune %+dct   vol %+.1fdB   pan %+.0f%%",
                  selected, MidiNoteName(z.rootKey).c_str(), MidiNoteName(z.lowKey).c_str(),
                  MidiNoteName(z.highKey).c_str(), static_cast<int>(std::round(z.velLow * 127)),
                  UnitToMidi127(z.velHigh), static_cast<int>(std::round(z.tuneCents)),
                  20 * std::log10(std::max(z.gain, 1e-4f)), z.pan * 100);
    const ui::Rect box{p.left + 1, p.top + 1, std::min(p.left + 421, b.right - 1), p.top + 13};
    canvas.FillRect(box, ui::Argb(205, 10, 10, 12));
    canvas.Text(ui::Ellipsized(info, box.Width() - 6, 9), {box.left + 4, box.top, box.right, box.bottom},
                {.size = 9, .color = ui::Rgb(230, 230, 235), .align = ui::Align::Left});
  }
  if (view_.zoomX > 1.001f) {
    // The thin strip at the bottom shows which part of the 96 keys from 12 to 108 is in view: 48
    // keys from 36 on light it from 0.25 to 0.75.
    const float from = (view_.keyOffset - 12) / 96, to = (view_.keyOffset + view_.VisibleKeys() - 12) / 96;
    canvas.FillRect({p.left, p.bottom - 2, p.right, p.bottom}, faint);
    canvas.FillRect({p.left + from * p.Width(), p.bottom - 2, p.left + to * p.Width(), p.bottom}, strong);
  }
  if (view_.zoomY > 1.001f) {
    const float from = view_.velOffset, to = view_.velOffset + 1 / view_.zoomY;
    canvas.FillRect({p.right - 2, p.top, p.right, p.bottom}, faint);
    // Measured from the bottom, since velocity grows upwards.
    canvas.FillRect({p.right - 2, p.bottom - to * p.Height(), p.right, p.bottom - from * p.Height()}, strong);
  }
  // Comes last so that no zone or label covers the mark.
  DrawDropMarker(canvas);
}

}  // namespace editor
