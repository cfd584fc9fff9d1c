/*
 * Turns presses, drags, hovering and wheel turns into edits and view changes. A press goes to the
 * page regions first and to the table views after them, and it leaves a mark of the gesture it
 * began: a slider number, a stroke, a scrub, a pan, a rotation or the harmonic bars. Later drags
 * read these marks in a fixed order and no longer look at which region lies below the pointer. The
 * release clears the marks, so a gesture may leave its view and still go on.
 */
#include "editor/wavetable/wt_editor.h"

#include <algorithm>
#include <chrono>

#include "model/wavetable/wt_harmonics.h"

namespace editor {
namespace {

// The perspective view's surface lies this far inside its box.
constexpr float kSurfaceInset = 14;
// Shortest gap between two live updates of one stroke, so there are at most about 20 a second.
constexpr int64_t kLiveAnnounceMs = 50;
/// The harmonic area of the frame view in Spectrum mode is no region, since a press there draws; it has help all the
/// same.
constexpr int kHarmonicAreaTip = -2;
constexpr std::string_view kHelpHarmonicArea =
    "Drag to draw harmonic levels on the selected frame (right-drag erases). Phases are kept. Brush Radius spreads the "
    "change to nearby frames; Frame Range limits it (Selected = this frame only).";

// Uses the steady clock, so a change of the system time can't stall or hurry the live updates.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void KVWtEditor::OnMouseDown(const ui::MouseEvent& event) {
  if (!open_ || !session_) return;
  session_->ClearNotice();
  // A local copy keeps the hit region and its action alive while the action runs, even if that
  // switches the page.
  const WtRegions regions = Regions();
  if (const WtRegion* region = HitRegion(regions, event.pos)) {
    // Tested before the other sliders because a bar needs the pointer's height too, while
    // StartSlider takes x alone.
    if (region->slider == WtHarmonicsPage::kBarsSlider && event.IsLeft()) {
      drawingBars_ = true;
      return SetHarmonicBar(event.pos);
    }
    if (region->slider >= 0 && event.IsLeft()) {
      if (region->enabled) StartSlider(region->slider, region->rect, event.pos.x);
      return FollowSession();
    }
    // A right click anywhere on a layer row, its icons too, selects the layer and opens its menu.
    if (const int layer = std::max(region->layer, region->iconOfLayer); event.IsRight() && layer >= 0) {
      session_->SelectLayer(layer);
      ShowLayerMenu(event.pos);
      return FollowSession();
    }
    // Slider tracks may come with an empty action, hence the second test.
    if (region->enabled && region->action) region->action();
    return FollowSession();
  }
  PressViews(event);
  FollowSession();
}

// Button and Ctrl decide what a press begins in each view. The perspective is view 0 and the top
// view is view 1, the numbers that TablePointAt goes by.
void KVWtEditor::PressViews(const ui::MouseEvent& event) {
  const WtViewLayout views(Bounds());
  WtViewData& data = views_.Data();
  if (views.perspective.Contains(event.pos)) {
    if (event.IsRight()) {
      rotating_ = true;
    } else if (event.IsLeft() && event.mods.ctrl) {
      scrub_ = Scrub::Perspective;
      ScrubTo(event.pos);
    } else if (event.IsLeft()) {
      StartStroke(0, event.pos, event.mods.shift);
    }
    return;
  }
  if (views.top.Contains(event.pos)) {
    if (!event.IsLeft()) return;
    if (event.mods.ctrl) {
      scrub_ = Scrub::Top;
      return ScrubTo(event.pos);
    }
    return StartStroke(1, event.pos, event.mods.shift);
  }
  if (views.frame.Contains(event.pos)) {
    if (data.frameMode == WtFrameMode::Spectrum) {
      if (!WtHarmonicView::Area(views.frame).Contains(event.pos)) return;
      stroke_ = std::make_unique<WtEditSession::Stroke>(*session_);
      erasing_ = event.IsRight();
      // An x of 0 or more marks a harmonic stroke for OnMouseDrag; OnMouseUp puts it back to -1.
      lastHarmonic_ = event.pos;
      lastLiveMs_ = NowMs();
      // The segment runs from the point to itself, so a click without a drag already draws.
      return HarmonicSegment(event.pos, event.pos);
    }
    if (data.frameMode == WtFrameMode::Draw && event.IsLeft()) return BeginDrawStroke(event.pos, event.mods.shift);
    return PressWavePoints(event);
  }
  if (views.overview.Contains(event.pos) && event.IsLeft()) {
    scrub_ = Scrub::Overview;
    return ScrubTo(event.pos);
  }
}

std::optional<WtPerspective::Hit> KVWtEditor::TablePointAt(int view, ui::Point pos) const {
  const WtViewLayout views(Bounds());
  if (view == 0) return WtPerspective(views.perspective.Inset(kSurfaceInset), views_.Data()).HitTest(pos);
  const ui::Rect inner = views.top.Inset(10);
  if (!inner.Contains(pos)) return std::nullopt;
  // The share of the width becomes the nearest sample: 0 at the left edge, kWtFrameSize - 1 at the
  // right. The 10-pixel margin around it gives no hit.
  const float across = (pos.x - inner.left) / inner.Width();
  return WtPerspective::Hit{WtTopView::FrameAt(views.top, pos.y),
                            std::clamp(static_cast<int>(across * (kWtFrameSize - 1) + 0.5f), 0, kWtFrameSize - 1)};
}

// Opens a stroke only where the press hits the table. A stroke that isn't active is dropped at
// once, before strokeView_ is set, so later drags find nothing to continue.
void KVWtEditor::StartStroke(int view, ui::Point pos, bool invert) {
  if (!TablePointAt(view, pos)) return;
  stroke_ = std::make_unique<WtEditSession::Stroke>(*session_);
  if (!stroke_->Active()) return stroke_.reset();
  strokeView_ = view;
  lastLiveMs_ = NowMs();
  DabAt(pos, invert);
}

// Positions are measured in the view where the stroke began, even if the pointer is now over the
// other one. Off the table the dab is skipped but the stroke stays open.
void KVWtEditor::DabAt(ui::Point pos, bool invert) {
  if (!stroke_ || !stroke_->Active() || strokeView_ < 0) return;
  if (const std::optional<WtPerspective::Hit> hit = TablePointAt(strokeView_, pos))
    stroke_->Dab(hit->frame, hit->sample, {settings_.brushMode, settings_.brushSize, settings_.brushStrength, invert});
}

// Reads the axis that fits the view: y in the top view, x in the overview, both through the
// projection in the perspective.
void KVWtEditor::ScrubTo(ui::Point pos) {
  const WtViewLayout views(Bounds());
  switch (scrub_) {
    case Scrub::Perspective:
      return SelectFrame(WtPerspective(views.perspective.Inset(kSurfaceInset), views_.Data()).FrameAt(pos));
    case Scrub::Top: return SelectFrame(WtTopView::FrameAt(views.top, pos.y));
    case Scrub::Overview: return SelectFrame(WtOverview::FrameAt(views.overview, pos.x));
    case Scrub::None: return;
  }
}

// The oscillator follows a stroke now and then; the stroke stays one edit until the release.
void KVWtEditor::AnnounceWhileDrawing() {
  // With the last update at 1000 ms, a move at 1030 is skipped and one at 1050 goes out.
  if (const int64_t now = NowMs(); stroke_ && stroke_->Active() && now - lastLiveMs_ >= kLiveAnnounceMs) {
    lastLiveMs_ = now;
    session_->AnnounceLive();
  }
}

void KVWtEditor::OnDoubleClick(const ui::MouseEvent& event) {
  if (!open_ || !session_) return;
  const WtRegions regions = Regions();
  // Away from a layer row the second click counts as a plain press, so fast clicking on a button
  // loses none.
  const WtRegion* region = HitRegion(regions, event.pos);
  // A name is typed after a left double click on the row only; the right button opens the row's menu again.
  if (!region || region->layer < 0 || event.IsRight()) return OnMouseDown(event);
  // Has to run before the rename, which takes whatever layer is selected afterwards.
  region->action();
  BeginRename(session_->SelectedLayer());
}

void KVWtEditor::OnMouseDrag(const ui::MouseEvent& event) {
  if (!open_ || !session_) return;
  hover_ = event.pos;
  views_.Data().hover = event.pos;
  WtViewData& data = views_.Data();
  if (slider_ >= 0) return SetSliderFromX(slider_, sliderRect_, event.pos.x);
  // The table views can be sculpted in Spectrum mode as well, so the mode alone doesn't tell a
  // harmonic stroke from a dab stroke.
  if (stroke_ && data.frameMode == WtFrameMode::Spectrum && lastHarmonic_.x >= 0) {
    // Joins the last position to this one, so harmonics that a fast move jumps over are covered
    // too.
    HarmonicSegment(lastHarmonic_, event.pos);
    lastHarmonic_ = event.pos;
    AnnounceWhileDrawing();
    return FollowSession();
  }
  if (drawing_) {
    DrawStrokeTo(event.pos);
    return FollowSession();
  }
  if (rotating_) {
    constexpr float kYawPerPixel = 0.014f, kPitchPerPixel = 0.01f, kPi = 3.14159265f;
    // Keeps the angles within half a turn of zero: 3.2 becomes about -3.08. One correction is
    // enough unless a single event turns the view by more than a full circle.
    const auto wrap = [](float a) { return a > kPi ? a - 2 * kPi : a < -kPi ? a + 2 * kPi : a; };
    data.viewYaw = wrap(data.viewYaw + event.delta.x * kYawPerPixel);
    data.viewPitch = wrap(data.viewPitch + event.delta.y * kPitchPerPixel);
    return SetDirty();
  }
  if (scrub_ != Scrub::None) return ScrubTo(event.pos);
  if (wavePan_) {
    PanWavePlot(data.waveScroll, data.waveZoom, event.delta.x,
                WtWavePlot(WtViewLayout(Bounds()).frame, data.waveZoom, data.waveScroll).plot.Width());
    return SetDirty();
  }
  if (drawingBars_) return SetHarmonicBar(event.pos);
  if (data.dragPoint >= 0 && stroke_) {
    MovePoint(event.pos.y);
    AnnounceWhileDrawing();
    return FollowSession();
  }
  if (stroke_ && strokeView_ >= 0) {
    DabAt(event.pos, event.mods.shift);
    AnnounceWhileDrawing();
    return FollowSession();
  }
}

// Each end becomes a harmonic and a level by its share of the area's width and height. The lower
// limit of 1 keeps a collapsed area from causing a division by zero.
void KVWtEditor::HarmonicSegment(ui::Point from, ui::Point to) {
  if (!stroke_ || !stroke_->Active()) return;
  const ui::Rect area = WtHarmonicView::Area(WtViewLayout(Bounds()).frame);
  const auto harmonic = [&](ui::Point p) { return HarmonicAt((p.x - area.left) / std::max(area.Width(), 1.0f)); };
  const auto db = [&](ui::Point p) { return HarmonicDbAt((p.y - area.top) / std::max(area.Height(), 1.0f)); };
  stroke_->Harmonics(StrokeLevels(harmonic(from), db(from), harmonic(to), db(to), erasing_), settings_.brushSize);
}

void KVWtEditor::OnMouseUp(const ui::MouseEvent&) {
  // Comes first, so that the edit counter below is read with the stroke already gone.
  stroke_.reset();
  slider_ = strokeView_ = -1;
  views_.Data().dragPoint = -1;
  drawingBars_ = rotating_ = wavePan_ = drawing_ = false;
  scrub_ = Scrub::None;
  lastHarmonic_ = {-1, -1};
  dragHold_.reset();
  // The points stay on the frame that they bent.
  if (session_) pointsCounter_ = session_->EditCounter();
  FollowSession();
}

// Redraws only when something that depends on the pointer has changed, instead of on each move.
void KVWtEditor::OnMouseOver(const ui::MouseEvent& event) {
  if (!open_) return;
  // Compared with where the pointer was when the editor last redrew for it.
  const ui::Point before = shownHover_;
  hover_ = event.pos;
  views_.Data().hover = event.pos;
  const WtRegions regions = Regions();
  const WtRegion* region = HitRegion(regions, event.pos);
  const WtViewLayout views(Bounds());
  const ui::Rect harmonics = WtHarmonicView::Area(views.frame);
  const bool spectrum = views_.Data().frameMode == WtFrameMode::Spectrum;
  // The position in the list stands for the region, with -1 for none and -2 for the harmonic area,
  // so going from empty space into that area counts as a change.
  int index = region ? static_cast<int>(region - regions.data()) : -1;
  std::string_view help = region ? region->help : std::string_view{};
  if (!region && spectrum && harmonics.Contains(event.pos)) {
    index = kHarmonicAreaTip;
    help = kHelpHarmonicArea;
  }
  bool changed = index != tooltipRegion_;
  if (changed) {
    tooltipRegion_ = index;
    SetTooltip(std::string(help));
  }
  // What follows the pointer: the brush cursor over the two table views, the harmonic readout in Spectrum mode.
  const auto overBrushView = [&](ui::Point p) { return views.perspective.Contains(p) || views.top.Contains(p); };
  constexpr float kCursorStep = 2;
  // shownHover_ moves on only with a redraw, so slow steps add up: from 100, a move to 101 does
  // nothing and the next to 102 redraws. The old position is tested too, so that the brush cursor
  // goes away when the pointer leaves the views.
  if ((overBrushView(before) || overBrushView(hover_)) &&
      (std::abs(hover_.x - before.x) >= kCursorStep || std::abs(hover_.y - before.y) >= kCursorStep))
    changed = true;
  if (spectrum && (harmonics.Contains(before) || harmonics.Contains(hover_))) {
    // Outside the area the harmonic is -1, so entering or leaving makes the two readouts differ.
    const auto readout = [&](ui::Point p) {
      if (!harmonics.Contains(p)) return std::pair{-1, 0.0f};
      const float across = (p.x - harmonics.left) / std::max(harmonics.Width(), 1.0f);
      return std::pair{std::clamp(static_cast<int>(HarmonicAt(across)), 1, 1023),
                       HarmonicDbAt((p.y - harmonics.top) / std::max(harmonics.Height(), 1.0f))};
    };
    constexpr float kDbStep = 0.25f;
    const auto [h0, db0] = readout(before);
    const auto [h1, db1] = readout(hover_);
    if (h0 != h1 || std::abs(db1 - db0) > kDbStep) changed = true;
  }
  if (!changed) return;
  shownHover_ = hover_;
  SetDirty();
}

// Forgetting the region lets its tooltip be set again when the pointer comes back to it.
void KVWtEditor::OnMouseOut() {
  hover_ = shownHover_ = {-1, -1};
  views_.Data().hover = hover_;
  tooltipRegion_ = -1;
  SetDirty();
}

// Returns true only if a view has used the turn.
bool KVWtEditor::OnWheel(const ui::WheelEvent& event) {
  if (!open_ || !session_) return false;
  const WtViewLayout views(Bounds());
  WtViewData& data = views_.Data();
  if (views.perspective.Contains(event.pos)) {
    constexpr float kZoomPerNotch = 0.09f, kMinZoom = 0.45f, kMaxZoom = 2.6f;
    // From a zoom of 1, one notch in gives 1.09 and another about 1.19, until the limit of 2.6.
    data.viewZoom = std::clamp(data.viewZoom * (1 + kZoomPerNotch * event.delta), kMinZoom, kMaxZoom);
  } else if (views.strip.Contains(event.pos)) {
    // Steps one frame for each event, however large the turn.
    SelectFrame(session_->Scope().selFrame + (event.delta > 0 ? 1 : -1));
  } else if (views.frame.Contains(event.pos) && data.frameMode != WtFrameMode::Spectrum) {
    const WtWavePlot plot(views.frame, data.waveZoom, data.waveScroll);
    ZoomWavePlot(data.waveZoom, data.waveScroll, (event.pos.x - plot.plot.left) / std::max(1.0f, plot.plot.Width()),
                 event.delta);
  } else {
    return false;
  }
  SetDirty();
  return true;
}

}  // namespace editor
