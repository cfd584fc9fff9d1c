/*
 * Shows and edits one envelope in two forms: a staged outline whose handles write parameters, and
 * a list of nodes stored as a shape. Tick publishes the curve table, refreshes the snapshot that
 * the staged outline is built from, and then moves the playhead, whose place and trail the drawing
 * reads. A press puts one alternative into `gesture_`, drags act on it and the release returns it
 * to Idle. Node edits are stored at every move but become one undo step on release, while the
 * staged form changes its values through the widget's own value path.
 */
#include "editor/modsources/env_editor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "base/use_count.h"
#include "editor/links/param_edits.h"
#include "editor/modsources/curve_strokes.h"
#include "editor/modsources/env_curve_source.h"
#include "editor/pacing/animation_pacing.h"
#include "editor/passes/gl_backdrop.h"
#include "model/engine_readouts.h"
#include "model/params/param_families.h"
#include "plugin/session/shape_edits.h"
#include "ui/dialogs/menu.h"

namespace editor {
namespace {

using Node = EnvelopeGeometry::Node;
using Curve = EnvelopeGeometry::Curve;
using LoopHandle = MultiPointPlot::LoopHandle;

// ReadEnvelope compares the same parameter with 1 on its own, so the two must change together.
constexpr int kMultiPointMode = 1;
// About 30 steps a second.
constexpr int kPlayheadFrameMs = 33;
// A playhead step this long after the last one follows a rest, not a slowed pace: it stands for one draw.
constexpr int64_t kLongestPlayheadGapMs = 500;
/// How far beside its point the playhead's drawing reaches: its outer ring with a pixel of soft edge, and the round
/// end of the thickest stroke where the played curve meets the rest, with room.
constexpr float kPlayheadReach = 10;
// Panning needs a zoom above this; at a zoom of 1 the whole plot is in view and there is nowhere
// to scroll.
constexpr float kPanZoomFrom = 1.01f;
constexpr int kSegmentPieces = 32;
constexpr float kCornerRadius = 6;

ui::TextStyle Label(float size, ui::Color color) { return {.size = size, .color = color}; }

// The label's number is the index, so the letters must stay in the order of the enum.
const char* LetterOf(EnvStageLabel label) {
  constexpr const char* kLetters[] = {"", "A", "D", "S", "R"};
  return kLetters[static_cast<int>(label)];
}

ui::Color LetterColour(const Palette& palette, EnvStageLabel label) {
  switch (label) {
    case EnvStageLabel::A: return palette.Themed(ui::Rgb(100, 200, 255));
    case EnvStageLabel::D: return palette.Themed(ui::Rgb(240, 200, 100));
    case EnvStageLabel::S: return palette.Themed(ui::Rgb(110, 230, 230));
    default: return palette.Themed(ui::Rgb(240, 130, 130));
  }
}

/// The drawn path from the first node, each segment in straight pieces along its curve, or as a step where it ends
/// at an S node.
std::vector<ui::Point> CurvePath(const MultiPointPlot& plot, const EnvNodeList& list) {
  std::vector<ui::Point> path;
  const auto& nodes = list.Nodes();
  if (nodes.empty()) return path;
  path.push_back(plot.NodeToScreen(nodes[0]));
  for (size_t i = 1; i < nodes.size(); ++i) {
    const ui::Point from = plot.NodeToScreen(nodes[i - 1]), to = plot.NodeToScreen(nodes[i]);
    // The level of the previous node is held up to the S node's time and then jumps, so the step
    // takes two points: the corner and the node itself.
    if (nodes[i].label == EnvStageLabel::S) {
      path.push_back({to.x, from.y});
      path.push_back(to);
      continue;
    }
    // Starts at 1 because the previous segment has already added its end point. Three nodes
    // without an S give 1 + 2 * 32 = 65 points.
    for (int k = 1; k <= kSegmentPieces; ++k) {
      const float u = static_cast<float>(k) / kSegmentPieces;
      path.push_back({from.x + (to.x - from.x) * u, from.y + (to.y - from.y) * EnvSegmentCurve(u, nodes[i].curve)});
    }
  }
  return path;
}

/// How a form draws its curve: the fills under the played part and the rest (the rest is the whole curve when
/// `restIsWhole`), and the fill, halo and line of a curve without a playhead.
struct CurveLook {
  int playedFill, restFill;
  bool restIsWhole;
  int stillFill;
  ui::Color stillHalo;
  float haloWidth, lineWidth;
};

void DrawCurveBody(ui::Canvas& canvas, const std::vector<ui::Point>& points, std::optional<ui::Point> playhead,
                   const ui::Rect& inner, const CurveColours& curve, const CurveLook& look) {
  if (!playhead) {
    FillUnderCurve(canvas, points, inner, curve.a, look.stillFill);
    canvas.Polyline(points, look.stillHalo, ui::Pen::Round(look.haloWidth));
    canvas.Polyline(points, curve.c, ui::Pen::Round(look.lineWidth));
    return;
  }
  const auto [played, rest] = SplitAt(points, *playhead);
  // With the whole curve as the rest, the played part receives both fills; otherwise the two fills
  // meet at the playhead.
  const std::vector<ui::Point>& after = look.restIsWhole ? points : rest;
  FillUnderCurve(canvas, played, inner, curve.a, look.playedFill);
  FillUnderCurve(canvas, after, inner, curve.b, look.restFill);
  StrokePlayed(canvas, played, after, curve);
}

/// Whether `x` lies within the rectangle's horizontal span widened by `margin` on each side.
bool InHorizontalSpan(const ui::Rect& rect, float margin, float x) {
  return rect.left - margin <= x && x <= rect.right + margin;
}

/// A loop's end: a line over the plot with a flag at its top pointing into the loop; nothing far outside the plot.
void DrawLoopMarker(ui::Canvas& canvas, const ui::Rect& inner, ui::Color colour, float x, bool right) {
  // The flag is 7 pixels wide, so a marker standing just outside the plot can still reach into it.
  if (!InHorizontalSpan(inner, 8, x)) return;
  canvas.Line({x, inner.top}, {x, inner.bottom}, colour, 1.4f);
  canvas.FillTriangle({x, inner.top + 10}, {x, inner.top + 1}, {x + (right ? 7.0f : -7.0f), inner.top + 1}, colour);
}

/// A curve grip: brighter while it is dragged.
void DrawEnvNodeDot(ui::Canvas& canvas, const Palette& palette, ui::Point p, bool active, const CurveColours& curve) {
  canvas.FillCircle(p, 4.5f, active ? curve.a.WithAlpha(110) : curve.b.WithAlpha(55));
  canvas.FillCircle(p, 2.6f, active ? palette.Themed(ui::Rgb(255, 255, 255)) : palette.Themed(ui::Rgb(235, 235, 240)));
}

/// A loop's region between two x positions, with a marker at each end.
void DrawLoopRegion(ui::Canvas& canvas, const Palette& palette, const ui::Rect& inner, float x0, float x1) {
  const ui::Color loop = palette.Themed(ui::Rgb(130, 220, 255));
  // Only the shading is cut to the plot. The markers and the label below use the true ends, so a
  // scrolled loop does not seem to end at the plot's edge.
  const float left = std::max(x0, inner.left), right = std::min(x1, inner.right);
  if (right > left) canvas.FillRect({left, inner.top, right, inner.bottom}, loop.WithAlpha(26));
  DrawLoopMarker(canvas, inner, loop, x0, true);
  DrawLoopMarker(canvas, inner, loop, x1, false);
  const float middle = (x0 + x1) / 2;
  if (middle > inner.left && middle < inner.right)
    canvas.Text("LOOP", {middle - 16, inner.top + 1, middle + 16, inner.top + 11}, Label(8, loop));
}

/// Milliseconds as the stage labels show them.
std::string TimeText(float ms, bool spaced) {
  char text[32];
  if (ms >= 1000) {
    std::snprintf(text, sizeof text, spaced ? "%.2f s" : "%.2fs", ms / 1000);
  } else {
    // One decimal below 10 ms and none from there on: 4.25 shows one decimal, 12.4 gives "12ms"
    // and 1234 has become "1.23s" above.
    std::snprintf(text, sizeof text, ms >= 10 ? (spaced ? "%.0f ms" : "%.0fms") : (spaced ? "%.1f ms" : "%.1fms"), ms);
  }
  return text;
}

// Normalised curve values: 0.5 is straight and 0.85 is a bend of 0.7 on the -1..1 scale. A double
// click switches between them.
constexpr float kToggledCurve = 0.85f, kStraightCurveValue = 0.5f;

/// The curve role's colours as the theme gives them: the main curve, its darker companion and the bright line.
CurveColours EnvCurveColours(const Palette& palette) {
  // The struct wants main, companion, bright, which are the theme's curve colours 1, 2 and 0 in
  // that order.
  return {palette[Col::Curve1], palette[Col::Curve2], palette[Col::Curve0]};
}

}  // namespace

EnvelopeBinding EnvelopeBinding::Of(int env) {
  const auto e = static_cast<size_t>(env);
  const auto& ids = kEnvIds;
  // The order is that of EnvelopeBinding::Value, whose numbers index this array and name the
  // widget's bound values: the stages first, then the three curves side by side, then the mode.
  return {{ids.delay[e], ids.attack[e], ids.hold[e], ids.decay[e], ids.sustain[e], ids.release[e], ids.attackPower[e],
           ids.decayPower[e], ids.releasePower[e], ids.mode[e]}};
}

std::array<ui::Point, 7> EnvelopeGeometry::Corners() const {
  const DahdsrLayout& l = layout;
  const float bottom = LevelY(0), top = LevelY(1), sustain = LevelY(std::clamp(shape.sustain, 0.0f, 1.0f));
  // Callers rely on these positions: corners 2, 4 and 6 are the attack, decay and release handles,
  // and corners 1, 3 and 5 are where the three bendable stages start. A shown loop repetition lies
  // between corners 4 and 5.
  return {{{X(0), bottom},
           {X(l.delayEnd), bottom},
           {X(l.attackEnd), top},
           {X(l.holdEnd), top},
           {X(l.decayEnd), sustain},
           {X(l.sustainEnd), sustain},
           {X(l.releaseEnd), bottom}}};
}

EnvelopeGeometry::Node EnvelopeGeometry::NodeAt(ui::Point pos) const {
  const auto c = Corners();
  // Tested in this order, so the attack wins where short stages bring handles on top of one
  // another.
  constexpr std::pair<int, Node> kHandles[] = {{2, Node::Attack}, {4, Node::Decay}, {6, Node::Release}};
  for (const auto& [corner, node] : kHandles) {
    const ui::Point p = c[static_cast<size_t>(corner)];
    if (!InHorizontalSpan(area, kHandleMargin, p.x)) continue;
    // The handle is held inside the plot just as DrawDahdsr holds it, so that the mouse meets it
    // where it is seen, at level 0 and level 1 too.
    const float dx = pos.x - p.x, dy = pos.y - std::clamp(p.y, area.top + 3.5f, area.bottom - 3.5f);
    if (dx * dx + dy * dy < kHandleReach * kHandleReach) return node;
  }
  return Node::None;
}

EnvelopeGeometry::Curve EnvelopeGeometry::CurveZoneAt(float x) const {
  const auto c = Corners();
  // Both edges belong to a zone and the first match wins: with no hold, the peak belongs to the
  // attack. The delay, the hold and the sustain have nothing to bend and give None.
  if (x >= c[1].x && x <= c[2].x) return Curve::Attack;
  if (x >= c[3].x && x <= c[4].x) return Curve::Decay;
  if (x >= c[5].x && x <= c[6].x) return Curve::Release;
  return Curve::None;
}

ui::Point EnvelopeGeometry::CurveHandle(Curve curve) const {
  const auto c = Corners();
  const int start = curve == Curve::Attack ? 1 : curve == Curve::Decay ? 3 : 5;
  const float x = (c[static_cast<size_t>(start)].x + c[static_cast<size_t>(start) + 1].x) / 2;
  // The height comes from the same level function as the outline, so the grip lies on the line
  // however it bends. The x is turned back into a layout position first, and the floor of 1 avoids
  // a division by zero in a collapsed plot.
  return {x, LevelY(DahdsrLevelAt(shape, layout, (x - X(0)) / std::max(ZoomedWidth(), 1.0f)))};
}

float EnvelopeGeometry::TimeOfWidth(float pixels) const {
  // A plot without width gives 0 rather than dividing by it.
  return ZoomedWidth() < 0.001f ? 0 : DahdsrStageTime(pixels / ZoomedWidth());
}

double EnvelopeGeometry::SustainAt(float y) const {
  // The bottom is 0 and the top is 1: in a plot 200 pixels high, 50 pixels above the bottom is
  // 0.25.
  return std::clamp(static_cast<double>((area.bottom - y) / area.Height()), 0.0, 1.0);
}

EnvelopeEditor::EnvelopeEditor(EditorContext& context, const ui::Rect& bounds, int envelope)
    : Widget(context, bounds),
      envelope_(envelope),
      overlay_({kEnvIds.attack[static_cast<size_t>(envelope)], kEnvIds.decay[static_cast<size_t>(envelope)],
                kEnvIds.sustain[static_cast<size_t>(envelope)], kEnvIds.release[static_cast<size_t>(envelope)]},
               SourceCurveTables::EnvelopeSlot(envelope)) {
  const EnvelopeBinding binding = EnvelopeBinding::Of(envelope);
  // The bound number is the enum's number, so Value(EnvelopeBinding::Sustain) and the like find
  // their parameter.
  for (int v = 0; v < EnvelopeBinding::kValueCount; ++v) Bind(binding.ids[static_cast<size_t>(v)], v);
  if (const ShapeEdits* shapes = Context().Links().shapes) {
    // The shape is kept twice: `followed_` as the instrument holds it, for comparison, and
    // `nodes_` in the normalised form that is drawn and edited.
    followed_ = shapes->EnvelopeShape(envelope);
    nodes_ = EnvNodeList::Pull(followed_);
  }
}

bool EnvelopeEditor::IsMultiPoint() const {
  const ParamEdits* params = Context().Links().params;
  // Without a shape store the staged outline is shown, whatever the mode parameter says.
  return params && Context().Links().shapes &&
         params->Index(kEnvIds.mode[static_cast<size_t>(envelope_)]) == kMultiPointMode;
}

EnvelopeGeometry EnvelopeEditor::Geometry() const {
  EnvelopeGeometry g{MultiPointPlot::InnerOf(Bounds()), zoom_, scroll_};
  const auto* drag = std::get_if<Dragging>(&gesture_);
  // While a handle moves, the outline is the one that was grabbed: unmodulated, at the time scale of the press.
  if (Context().Links().params) {
    std::optional<EnvelopeNow> fresh;  // only before the first tick, or without a table to follow
    // The temporary lives in `fresh` until the end of the block, because `now` refers into it.
    if (!shownEnvelope_) fresh = ReadEnvelope(Context(), envelope_);
    const EnvelopeNow& now = shownEnvelope_ ? *shownEnvelope_ : *fresh;
    g.shape = drag ? now.unmodulated : now.stages;
    if (drag && now.timeScale > 0) {
      // Replaces the present time scale by that of the press, so that a new tempo or key does not
      // pull the handle from under the mouse. Pressed at 2 with 1 now, every time is doubled.
      const float rescale = drag->timeScale / now.timeScale;
      for (float* t : {&g.shape.delay, &g.shape.attack, &g.shape.hold, &g.shape.decay, &g.shape.release}) *t *= rescale;
    }
  } else {
    const ParamFacts& facts = Context().Params();
    const EnvelopeBinding b = EnvelopeBinding::Of(envelope_);
    const auto ms = [&](int v) { return static_cast<float>(facts.ToPlain(b.ids[static_cast<size_t>(v)], Value(v))); };
    // Release, value 5, is listed before sustain because the shape keeps its times together, while
    // the binding puts sustain first.
    g.shape = {ms(0), ms(1), ms(2), ms(3), ms(5), static_cast<float>(Value(EnvelopeBinding::Sustain))};
  }
  g.layout = ComputeDahdsrLayout(g.shape);
  return g;
}

MultiPointPlot EnvelopeEditor::Plot() const {
  return {MultiPointPlot::InnerOf(Bounds()), zoom_, scroll_, nodes_.TimeSpan()};
}

void EnvelopeEditor::Tick() {
  // Published before the count is read, so that a change made since the last tick reaches the
  // outline in this one.
  PublishEnvelopeCurve(Context(), envelope_);
  // The published table follows everything that shapes the envelope, its loop, tempo division, key scaling and
  // modulation among it, which are not the editor's own values: a new table is a new outline, and the playhead's
  // trail lies on the old one.
  if (const SourceCurveTables* store = Context().Links().sourceCurves) {
    const uint32_t changes = store->ChangeCount(SourceCurveTables::EnvelopeSlot(envelope_));
    // The exchange stands first so that it runs even while no snapshot exists; behind the `||` it
    // could be skipped, and the next tick would refresh once more for nothing.
    if (std::exchange(shapeChanges_, changes) != changes || !shownEnvelope_) {
      shownEnvelope_ = ReadEnvelope(Context(), envelope_);
      trailCount_ = 0, SetDirty();
    }
  } else {
    // With no table to announce changes a kept snapshot would go stale, so Geometry reads the
    // envelope afresh each time.
    shownEnvelope_.reset();
  }
  if (overlay_.Follow(Context())) SetDirty();
  if (!IsMultiPoint()) {
    // A mode changed by undo, automation or a preset takes the drawn shape's gestures with it.
    if (!std::holds_alternative<Idle>(gesture_) && !std::holds_alternative<Dragging>(gesture_) &&
        !std::holds_alternative<CurveDrag>(gesture_))
      gesture_ = Idle{};
    FollowPlayhead();
    return;
  }
  // The nodes come before the playhead, whose place is computed on them.
  FollowShape();
  FollowPlayhead();
}

void EnvelopeEditor::FollowShape() {
  const ShapeEdits* shapes = Context().Links().shapes;
  // During a gesture the nodes stay as they are: the gesture holds an index into them, which a
  // replaced list could turn into another node.
  if (!shapes || !std::holds_alternative<Idle>(gesture_)) return;
  // Undo, a preset, a shape file or another window may change the shape at any time; the instrument's is shown.
  // Pulling normalises (a loop end brought past its start, the nodes past the count dropped), so what the instrument
  // holds is compared with what it held when last followed, not with the nodes committed back.
  const MultiPointEnvData now = shapes->EnvelopeShape(envelope_);
  if (now == followed_) return;
  followed_ = now;
  // When the shown nodes already say the same, noting the new shape is enough and no redraw is
  // needed.
  if (now == nodes_.Commit()) return;
  nodes_ = EnvNodeList::Pull(now);
  SetDirty();
}

std::optional<ui::Point> EnvelopeEditor::Playhead() const {
  if (!IsMultiPoint()) return DahdsrPlayhead(Geometry());
  const EngineReadouts* engine = Context().Links().engine;
  if (!engine || nodes_.Count() < 2) return std::nullopt;
  const EnvDisplayRecord& live = engine->envelopes[static_cast<size_t>(envelope_)];
  const float last = nodes_.Nodes().back().time;
  // A negative stage means that nothing sounds. A last node at time 0 leaves no span to place a
  // playhead in.
  if (live.stage < 0 || last <= 0.0001f) return std::nullopt;
  // The engine's position is a share of the whole drawn time: 0.25 with the last node at time 2 is
  // time 0.5.
  const float t = std::clamp(static_cast<float>(live.position), 0.0f, 1.0f) * last;
  const MultiPointPlot plot = Plot();
  const auto& nodes = nodes_.Nodes();
  // Finds the segment that holds t, named by its end node. The search stops at the last node, so a
  // t at the very end stays in the last segment.
  size_t i = 1;
  while (i < nodes.size() - 1 && t > nodes[i].time) ++i;
  const ui::Point from = plot.NodeToScreen(nodes[i - 1]), to = plot.NodeToScreen(nodes[i]);
  // Two nodes at one time make a segment without length; the small floor keeps the division
  // finite.
  const float u = std::clamp((t - nodes[i - 1].time) / std::max(nodes[i].time - nodes[i - 1].time, 1e-6f), 0.0f, 1.0f);
  const float y =
      nodes[i].label == EnvStageLabel::S ? from.y : from.y + (to.y - from.y) * EnvSegmentCurve(u, nodes[i].curve);
  return ui::Point{from.x + (to.x - from.x) * u, y};
}

void EnvelopeEditor::FollowPlayhead() {
  // The latch is brought up to date first, because the staged playhead's position depends on it.
  FollowLoopLatch();
  const std::optional<ui::Point> now = Playhead();
  if (!now) {
    if (playhead_) {
      // Marked while the playhead still exists; after the reset its columns would be an empty span
      // and its last picture could stay on screen.
      MarkCurveColumns(PlayheadColumns());
      playhead_.reset();
    }
    // The outline's trail fades out after the note, so that the next one starts with less of it; the drawn shape's
    // stays. Neither is drawn without the playhead: the fading marks nothing.
    if (!IsMultiPoint() && trailCount_ > 0 && Context().RedrawDue(*this, kPlayheadFrameMs))
      trailCount_ = std::max(trailCount_ - 2 * PlayheadDrawsNow(), 0);
    // The draw clock runs on while the trail fades, since the fade is measured by it. It is
    // cleared once the trail is gone.
    if (trailCount_ == 0) lastPlayheadMs_ = -1;
    return;
  }
  if (!Context().RedrawDue(*this, kPlayheadFrameMs)) return;
  // Asked for only once a redraw is due, because the call moves the draw clock forward.
  const int draws = PlayheadDrawsNow();
  // Held still (a sustained note) with its trail gathered under it, it draws what it drew.
  if (playhead_ == now && trailCount_ == static_cast<int>(trail_.size()) &&
      std::ranges::all_of(trail_, [&](const ui::Point& p) { return p == *now; }))
    return;
  // Where a playhead was drawn and moves on, only the columns that its marker, its trail and the split between the
  // played and the unplayed curve cross change; its first showing lights the whole curve.
  const bool moving = playhead_.has_value();
  // Taken before the playhead and the ring change, so that the old marker and the trail places
  // about to be overwritten are repainted.
  const auto before = PlayheadColumns();
  const ui::Point from = playhead_.value_or(*now);
  playhead_ = now;
  // Beneath a cover, which paces the playhead more slowly, the trail gains the places of the draws it stands for, on
  // the way from the last place: it reaches back as far as a trail in sight.
  const int ring = static_cast<int>(trail_.size());
  // Places that would be overwritten within this loop are skipped when more draws are due than the
  // ring holds. Three draws on the way from x 10 to x 40 add 20, 30 and 40.
  for (int draw = std::max(draws - ring, 0) + 1; draw <= draws; ++draw) {
    const float share = static_cast<float>(draw) / static_cast<float>(draws);
    trailHead_ = (trailHead_ + 1) % ring;
    trail_[static_cast<size_t>(trailHead_)] = {from.x + (now->x - from.x) * share, from.y + (now->y - from.y) * share};
    trailCount_ = std::min(trailCount_ + 1, ring);
  }
  const auto after = PlayheadColumns();
  // The union of the old and the new span: the old picture is wiped and the new one drawn in a
  // single area.
  const std::pair columns{std::min(before.first, after.first), std::max(before.second, after.second)};
  if (!moving) return MarkCurveColumns(columns);
  SetAreaDirty({columns.first - kPlayheadReach, Bounds().top, columns.second + kPlayheadReach, Bounds().bottom});
}

// Out of sight the playhead took no places: coming back, its trail starts again from where it is now, rather than
// joining the place it was left at to the present.
void EnvelopeEditor::OnVisibilityChanged(bool visible) {
  if (!visible) return;
  lastPlayheadMs_ = -1;
  // The trail is emptied in any case. A redraw is asked for only when it held more than one place,
  // as the newest lies under the marker.
  if (std::exchange(trailCount_, 0) > 1 && playhead_) SetDirty();
}

int EnvelopeEditor::PlayheadDrawsNow() {
  const int64_t nowMs = Context().GetScene().NowMs();
  // The exchange makes now the start of the next measurement, so a second call within the same
  // step would find no time passed.
  return PacedDrawsSince(std::exchange(lastPlayheadMs_, nowMs), nowMs, kPlayheadFrameMs, kLongestPlayheadGapMs);
}

std::vector<ui::Point> EnvelopeEditor::ShownTrail() const {
  std::vector<ui::Point> trail;
  const int ring = static_cast<int>(trail_.size());
  // Walks back from the newest place. Adding the ring's size keeps the index from going negative:
  // head 1, i 3 in a ring of 8 gives 6.
  for (int i = 0; i < trailCount_; ++i) trail.push_back(trail_[static_cast<size_t>((trailHead_ - i + ring) % ring)]);
  return trail;
}

std::pair<float, float> EnvelopeEditor::PlayheadColumns() const {
  // An inverted span, right edge first, which drops out when it is joined with another by min and
  // max.
  if (!playhead_) return {Bounds().right, Bounds().left};
  float left = playhead_->x, right = playhead_->x;
  const int ring = static_cast<int>(trail_.size());
  for (int i = 0; i < trailCount_; ++i) {
    const float x = trail_[static_cast<size_t>((trailHead_ - i + ring) % ring)].x;
    left = std::min(left, x), right = std::max(right, x);
  }
  return {left, right};
}

// The playhead's coming or going splits or joins the curve's fills and line: only the curve's columns change, with
// the marker's and the trail's, and the plot's grid beside the curve stays as it was.
void EnvelopeEditor::MarkCurveColumns(std::pair<float, float> columns) {
  // Widens the given columns to the whole curve, from its first point to its last, since its fills
  // and strokes change along all of it.
  float left = columns.first, right = columns.second;
  if (!IsMultiPoint()) {
    const auto corners = Geometry().Corners();
    left = std::min(left, corners.front().x), right = std::max(right, corners.back().x);
  } else if (nodes_.Count() >= 2) {
    const MultiPointPlot plot = Plot();
    left = std::min(left, plot.NodeToScreen(nodes_.Nodes().front()).x);
    right = std::max(right, plot.NodeToScreen(nodes_.Nodes().back()).x);
  }
  SetAreaDirty({left - kPlayheadReach, Bounds().top, right + kPlayheadReach, Bounds().bottom});
}

void EnvelopeEditor::Store() {
  ShapeEdits* shapes = Context().Links().shapes;
  if (!shapes) return;
  const MultiPointEnvData data = nodes_.Commit();
  shapes->StoreEnvelopeShape(envelope_, data);
  // Read back from the instrument, so that FollowShape does not take this edit for someone else's
  // at the next tick.
  followed_ = shapes->EnvelopeShape(envelope_);
  const bool adsr = nodes_.AdsrAdded();
  nodes_ = EnvNodeList::Pull(data);
  // The pulled list is a new one, so the mark that an ADSR stage was added is carried over by
  // hand.
  if (adsr) nodes_.MarkAdsrAdded();
  // Leaves the undo step to RecordUndo, so that the many stores of one drag make one step.
  edited_ = true;
  SetDirty();
}

void EnvelopeEditor::RecordUndo() {
  // Taking the flag down makes a second call do nothing, and a click that stored nothing leaves no
  // undo step.
  if (!std::exchange(edited_, false)) return;
  if (ShapeEdits* shapes = Context().Links().shapes) shapes->EnvelopeEdited();
}

void EnvelopeEditor::ApplyCommand(const std::function<void(EnvNodeList&)>& command) {
  // A menu item runs later than the menu was built, so the form is tested again and the nodes are
  // fetched anew before the command changes them.
  if (!IsMultiPoint()) return;
  if (const ShapeEdits* shapes = Context().Links().shapes) {
    const bool adsr = nodes_.AdsrAdded();
    nodes_ = EnvNodeList::Pull(shapes->EnvelopeShape(envelope_));
    if (adsr) nodes_.MarkAdsrAdded();
  }
  command(nodes_);
  Store();
  RecordUndo();
}

void EnvelopeEditor::OnMouseDown(const ui::MouseEvent& event) {
  const ui::Rect inner = MultiPointPlot::InnerOf(Bounds());
  // Tested before either form sees the press, so in a zoomed plot Alt with the left button pans,
  // and Alt-click deletes a point only while the plot is not zoomed.
  if (event.IsLeft() && event.mods.alt && zoom_ > kPanZoomFrom && inner.Contains(event.pos)) {
    gesture_ = Pan{event.pos.x, scroll_};
    return;
  }
  if (IsMultiPoint()) return MultiPointDown(event);
  DahdsrDown(event);
}

void EnvelopeEditor::DahdsrDown(const ui::MouseEvent& event) {
  if (event.IsRight()) return OpenStageMenu(event.pos);
  if (!event.IsLeft()) return;
  const EnvelopeGeometry g = Geometry();
  const Node node = g.NodeAt(event.pos);
  if (node != Node::None) {
    // The corner numbers are those of EnvelopeGeometry::Corners, as in NodeAt.
    const size_t corner = node == Node::Attack ? 2 : node == Node::Decay ? 4 : 6;
    const float keyScale = ReadEnvelope(Context(), envelope_).timeScale / EnvelopeSyncFactor(Context(), envelope_);
    // Keeps the handle's own x beside the mouse's, so that a grab beside its centre does not make
    // it jump, and the full time scale of the press, tempo division times key scaling.
    gesture_ = Dragging{node, event.pos.x, event.pos.y, g.Corners()[corner].x,
                        EnvelopeSyncFactor(Context(), envelope_) * keyScale};
    SetDirty();
    return;
  }
  if (const Curve curve = g.CurveZoneAt(event.pos.x); curve != Curve::None) {
    // Curve numbers its zones in the order of the three curve values, so adding one to AttackCurve
    // gives the value to bend.
    gesture_ = CurveDrag{curve, event.pos.y, Value(EnvelopeBinding::AttackCurve + static_cast<int>(curve))};
    SetDirty();
  }
}

void EnvelopeEditor::DahdsrDrag(const ui::MouseEvent& event) {
  const EnvelopeGeometry g = Geometry();
  if (const auto* bend = std::get_if<CurveDrag>(&gesture_)) {
    // Half the plot's height is the full range and upwards raises the value: in a plot of 200
    // pixels, 50 up adds 0.5. It counts from the press, so the small steps of a drag add up no
    // error.
    const double value = (bend->startY - event.pos.y) / (std::max(g.area.Height(), 1.0f) * 0.5) + bend->startValue;
    SetValueFromUser(std::clamp(value, 0.0, 1.0), EnvelopeBinding::AttackCurve + static_cast<int>(bend->curve));
    return;
  }
  auto* drag = std::get_if<Dragging>(&gesture_);
  if (!drag) return;
  // A dead zone of 2 pixels, so that a click on a handle changes nothing. The sustain handle also moves up and down,
  // and a drag straight down changes its level alone.
  const bool across = std::abs(event.pos.x - drag->startX) >= 2;
  const bool upOrDown = drag->node == Node::Decay && std::abs(event.pos.y - drag->startY) >= 2;
  if (!drag->moved && !across && !upOrDown) return;
  // Both flags stay set for the rest of the drag: once out of the dead zone, the handle can be
  // brought back to exactly where it started. `timed` is set by sideways movement alone, which is
  // what leaves the decay time untouched in a vertical drag.
  drag->moved = true;
  drag->timed = drag->timed || across;
  // Where the handle should stand now: a handle at 100 grabbed at 103 with the mouse at 123 goes
  // to 120.
  const float target = event.pos.x - drag->startX + drag->handleX;
  const float origin = g.X(0), w = g.ZoomedWidth();
  const DahdsrLayout& l = g.layout;
  const ParamFacts& facts = Context().Params();
  const EnvelopeBinding b = EnvelopeBinding::Of(envelope_);
  const auto setTime = [&](EnvelopeBinding::Value value, float pixels) {
    const ParamId id = b.ids[static_cast<size_t>(value)];
    if (!facts.Exists(id)) return;
    const ParamFacts::Range range = facts.GetRange(id);
    // The width gives the time as drawn, with the time scale in it, while the parameter holds the
    // time without it: 300 ms drawn at a scale of 2 is stored as 150 ms. The result is then held
    // to the parameter's range.
    const double ms =
        std::clamp(static_cast<double>(g.TimeOfWidth(pixels)) / std::max(drag->timeScale, 1e-6f), range.min, range.max);
    SetValueFromUser(std::clamp(facts.ToNormalized(id, ms), 0.0, 1.0), value);
  };
  switch (drag->node) {
    // Each case subtracts where its stage begins, which leaves the width of that stage alone.
    case Node::Attack: setTime(EnvelopeBinding::Attack, target - (origin + l.delayW * w)); break;
    case Node::Decay:
      if (drag->timed) setTime(EnvelopeBinding::Decay, target - (origin + (l.delayW + l.attackW + l.holdW) * w));
      // Written on every step past the dead zone, since this one handle carries the decay time and
      // the sustain level together.
      SetValueFromUser(g.SustainAt(event.pos.y), EnvelopeBinding::Sustain);
      break;
    // The release begins at the sustain's end, which also leaves a shown loop repetition behind
    // it.
    case Node::Release: setTime(EnvelopeBinding::Release, target - (origin + w * l.sustainEnd)); break;
    case Node::None: break;
  }
}

void EnvelopeEditor::OpenStageMenu(ui::Point pos) {
  ui::Menu menu;
  const Curve zone = Geometry().CurveZoneAt(pos.x);
  const auto reset = [this](EnvelopeBinding::Value stage, EnvelopeBinding::Value curve) {
    // The action captures its two values by copy, because it runs after this function has
    // returned.
    return [this, stage, curve] {
      ResetToDefault(stage);
      SetValueFromUser(kStraightCurveValue, curve);
    };
  };
  if (zone == Curve::Attack)
    menu.Add("Reset Attack node", reset(EnvelopeBinding::Attack, EnvelopeBinding::AttackCurve));
  if (zone == Curve::Decay) menu.Add("Reset Decay node", reset(EnvelopeBinding::Decay, EnvelopeBinding::DecayCurve));
  if (zone == Curve::Release)
    menu.Add("Reset Release node", reset(EnvelopeBinding::Release, EnvelopeBinding::ReleaseCurve));
  if (zone != Curve::None) menu.AddSeparator();
  menu.Add("Smooth Curves", [this] {
    for (int c = EnvelopeBinding::AttackCurve; c <= EnvelopeBinding::ReleaseCurve; ++c)
      SetValueFromUser(kStraightCurveValue, c);
  });
  menu.Add("Normalize Sustain", [this] { SetValueFromUser(1, EnvelopeBinding::Sustain); });
  menu.Add("Invert Sustain", [this] {
    SetValueFromUser(std::clamp(1 - Value(EnvelopeBinding::Sustain), 0.0, 1.0), EnvelopeBinding::Sustain);
  });
  menu.AddSeparator();
  menu.Add("Reset ALL nodes", [this] {
    // One reset of all of them: none of these edits sets others in its turn.
    std::optional<UseCount::Use> quiet;
    if (UseCount* cascade = Context().Links().paramCascade) quiet.emplace(cascade->Begin());
    // Both loops count through EnvelopeBinding::Value, so they need the stages to stay first and
    // the three curves to stay next to each other.
    for (int v = 0; v < EnvelopeBinding::kStageCount; ++v) ResetToDefault(v);
    for (int c = EnvelopeBinding::AttackCurve; c <= EnvelopeBinding::ReleaseCurve; ++c)
      SetValueFromUser(kStraightCurveValue, c);
  });
  menu.Add("Reset zoom", [this] {
    zoom_ = 1, scroll_ = 0;
    SetDirty();
  });
  ui::ShowMenu(*this, std::move(menu), pos);
}

void EnvelopeEditor::MultiPointDown(const ui::MouseEvent& event) {
  const MultiPointPlot plot = Plot();
  const bool plain = event.IsLeft() && !event.mods.alt && !event.mods.shift;
  // Loop ends are tried before nodes, since a loop's marker stands at the x of its node. A press
  // with Alt or Shift passes them by and reaches the node.
  if (plain) {
    const LoopHandle loop = plot.HitLoopHandle(nodes_, event.pos);
    if (loop != LoopHandle::None) {
      gesture_ = LoopDrag{loop};
      SetDirty();
      return;
    }
  }
  const int node = plot.HitNode(nodes_, event.pos);
  // The menu opens on a bare spot too; a negative node leaves out the items that act on a point.
  if (event.IsRight()) return OpenMultiPointMenu(event.pos, node);
  if (node >= 0 && event.mods.alt) {
    // A refused deletion stores nothing and makes no undo step.
    if (nodes_.Delete(node)) Store(), RecordUndo();
    return;
  }
  if (node >= 0 && event.mods.shift) {
    nodes_.CycleLabel(node);
    Store();
    RecordUndo();
    return;
  }
  if (!event.IsLeft()) return;
  if (node >= 0) {
    gesture_ = NodeDrag{node};
    SetDirty();
    return;
  }
  // A segment is named by the node it ends at, so the first is 1 and 0 or less means that none was
  // hit. The bend is that end node's curve.
  if (const int segment = plot.HitSegmentHandle(nodes_, event.pos); segment > 0) {
    gesture_ = SegmentDrag{segment, event.pos.y, nodes_.Nodes()[static_cast<size_t>(segment)].curve};
    SetDirty();
    return;
  }
  // A press on a bare spot adds a point and goes straight on to drag it. The undo step waits for
  // the release, so adding and placing the point are undone together; a negative index means that
  // no point was added.
  const EnvNode at = plot.ScreenToNode(event.pos);
  const int added = nodes_.Insert(at.time, at.level);
  if (added < 0) return;
  gesture_ = NodeDrag{added};
  Store();
}

void EnvelopeEditor::OnDoubleClick(const ui::MouseEvent& event) {
  if (IsMultiPoint()) {
    if (const ShapeEdits* shapes = Context().Links().shapes)
      nodes_ = EnvNodeList::Pull(shapes->EnvelopeShape(envelope_));
    const int node = Plot().HitNode(nodes_, event.pos);
    if (node < 0) return;
    // Compared before the change, so that a double click on the point that already is the sustain
    // makes no undo step.
    const bool changed = node != nodes_.Sustain();
    nodes_.SetSustain(node);
    Store();
    if (changed) RecordUndo();
    // Drops the mark that Store set, so that the mouse release after the double click records
    // nothing.
    edited_ = false;
    return;
  }
  const Curve zone = Geometry().CurveZoneAt(event.pos.x);
  if (zone == Curve::None) return;
  const int value = EnvelopeBinding::AttackCurve + static_cast<int>(zone);
  // Within 0.05 of straight the curve goes to the bent value, otherwise back to straight: 0.53
  // becomes 0.85, and 0.85 becomes 0.5.
  SetValueFromUser(std::abs(Value(value) - 0.5) <= 0.05 ? kToggledCurve : kStraightCurveValue, value);
}

void EnvelopeEditor::OnMouseDrag(const ui::MouseEvent& event) {
  if (const auto* pan = std::get_if<Pan>(&gesture_)) {
    const float width = std::max(MultiPointPlot::InnerOf(Bounds()).Width(), 1.0f);
    // The scroll is a share of the whole width, so pixels are divided by the zoomed width: at zoom
    // 2 in a plot of 400, dragging 80 to the right scrolls back by 0.1.
    scroll_ = std::clamp(pan->startScroll - (event.pos.x - pan->startX) / width / zoom_, 0.0f, MaxScroll(zoom_));
    SetDirty();
    return;
  }
  if (IsMultiPoint()) return MultiPointDrag(event);
  DahdsrDrag(event);
}

void EnvelopeEditor::MultiPointDrag(const ui::MouseEvent& event) {
  const MultiPointPlot plot = Plot();
  if (const auto* loop = std::get_if<LoopDrag>(&gesture_)) {
    // A loop end moves from node to node, never to a time between two of them.
    const int node = plot.NearestNodeByX(nodes_, event.pos.x);
    loop->handle == LoopHandle::Start ? nodes_.DragLoopStart(node) : nodes_.DragLoopEnd(node);
  } else if (const auto* segment = std::get_if<SegmentDrag>(&gesture_)) {
    const float half = std::max(plot.area.Height(), 1.0f) * 0.5f;
    // Half the plot's height bends the curve by 1, counted from its value at the press.
    nodes_.SetCurve(segment->node, (segment->startY - event.pos.y) / half + segment->startCurve);
  } else if (const auto* drag = std::get_if<NodeDrag>(&gesture_)) {
    const EnvNode at = plot.ScreenToNode(event.pos);
    nodes_.Move(drag->node, at.time, at.level);
  } else {
    // With no gesture of this form in progress nothing is stored, so the release makes no undo
    // step.
    return;
  }
  Store();
}

void EnvelopeEditor::OnMouseUp(const ui::MouseEvent&) {
  // Idle lets FollowShape take up outside changes again at the next tick.
  gesture_ = Idle{};
  RecordUndo();
  SetDirty();
}

void EnvelopeEditor::OnMouseOver(const ui::MouseEvent& event) {
  const Node node = IsMultiPoint() ? Node::None : Geometry().NodeAt(event.pos);
  if (std::exchange(hover_, node) != node) SetDirty();
}

void EnvelopeEditor::OnMouseOut() {
  if (std::exchange(hover_, Node::None) != Node::None) SetDirty();
}

bool EnvelopeEditor::OnWheel(const ui::WheelEvent& event) {
  if (event.delta == 0) return false;
  // Returning false declines the wheel, so that inside a scrolling page it does not zoom the plot
  // by accident.
  if (InsideScrollingContainer(*this)) return false;
  if (event.mods.ctrl && !event.mods.shift) return false;
  if (event.mods.shift) {
    // One notch moves a tenth of what is in view: 0.025 of the whole at zoom 4. An unzoomed plot
    // stays put, though the wheel counts as used.
    if (zoom_ > kPanZoomFrom)
      scroll_ = std::clamp(scroll_ + (event.delta > 0 ? -0.1f : 0.1f) / zoom_, 0.0f, MaxScroll(zoom_));
  } else {
    const ui::Rect inner = MultiPointPlot::InnerOf(Bounds());
    // The last argument is the mouse's place across the plot, 0 at its left edge and 1 at its
    // right, about which the zoom works.
    ZoomAbout(zoom_, scroll_, event.delta, (event.pos.x - inner.left) / std::max(inner.Width(), 1.0f));
  }
  SetDirty();
  return true;
}

ui::Cursor EnvelopeEditor::CursorAt(ui::Point pos) const {
  if (IsMultiPoint()) {
    return Plot().HitNode(nodes_, pos) >= 0 ? ui::Cursor::Move : ui::Cursor::Arrow;
  }
  return Geometry().NodeAt(pos) == Node::None ? ui::Cursor::Arrow : ui::Cursor::Hand;
}

int EnvelopeEditor::ValueIndexAt(ui::Point pos) const {
  if (IsMultiPoint()) return -1;
  switch (Geometry().NodeAt(pos)) {
    case Node::Attack: return EnvelopeBinding::Attack;
    // The middle handle carries two values and answers with the decay time; the sustain has no
    // handle of its own.
    case Node::Decay: return EnvelopeBinding::Decay;
    case Node::Release: return EnvelopeBinding::Release;
    case Node::None: break;
  }
  return -1;
}

void EnvelopeEditor::OpenMultiPointMenu(ui::Point pos, int node) {
  ui::Menu menu;
  // Wraps an edit so that it runs through ApplyCommand, which fetches, stores and records it as
  // one undo step.
  const auto command = [this](std::function<void(EnvNodeList&)> edit) {
    return [this, edit = std::move(edit)] { ApplyCommand(edit); };
  };
  if (node >= 0) {
    // At least two points must remain, the fewest that the curve and its playhead can be drawn
    // from.
    menu.Add("Delete point", command([node](EnvNodeList& l) { l.Delete(node); })).Enabled(nodes_.Count() >= 3);
    menu.AddSeparator();
    menu.Add("Set as Sustain", command([node](EnvNodeList& l) { l.SetSustain(node); }));
    menu.Add("Loop start here", command([node](EnvNodeList& l) { l.LoopStartHere(node); }));
    menu.Add("Loop end here", command([node](EnvNodeList& l) { l.LoopEndHere(node); }));
  }
  menu.Add("Smooth Curve", command([](EnvNodeList& l) { l.Smooth(); }));
  menu.Add("Normalize", command([](EnvNodeList& l) { l.Normalize(); }));
  menu.Add("Invert", command([](EnvNodeList& l) { l.Invert(); }));
  menu.AddSeparator();
  // A stage needs room for four more points; without it the item is greyed.
  menu.Add("+ Add ADSR Stage", command([](EnvNodeList& l) { l.AddAdsrStage(); }))
      .Enabled(nodes_.Count() + 4 <= kMaxEnvNodes);
  menu.AddSeparator();
  menu.Add(nodes_.LoopOn() ? "Loop Region: ON" : "Loop Region: OFF", command([](EnvNodeList& l) { l.ToggleLoop(); }));
  menu.AddSeparator();
  menu.Add("Reset all points", command([](EnvNodeList& l) { l.Reset(); }));
  menu.Add("Reset sustain", command([](EnvNodeList& l) { l.ResetSustain(); }));
  // The zoom belongs to this view and not to the shape, so it goes past ApplyCommand and makes no
  // undo step.
  menu.Add("Reset zoom", [this] {
    zoom_ = 1, scroll_ = 0;
    SetDirty();
  });
  ui::ShowMenu(*this, std::move(menu), pos);
}

void EnvelopeEditor::Draw(ui::Canvas& canvas) const {
  if (!IsMultiPoint()) return DrawDahdsr(canvas);
  DrawMultiPoint(canvas);
}

bool EnvelopeEditor::Prepare(ui::Canvas& canvas) const {
  // The zoom and the colours must be the ones DrawBackdrop passes: the drawn form's backdrop keeps
  // a zoom of 1, while the staged one follows the view.
  return backdrop_.Prepare(canvas, Bounds(), IsMultiPoint() ? 1 : zoom_, true,
                           {Pal(Col::Display10), Pal(Col::Display11), Pal(Col::Accent0)});
}

void EnvelopeEditor::DrawBackdrop(ui::Canvas& canvas, float zoom) const {
  backdrop_.Draw(canvas, Bounds(), zoom, true, {Pal(Col::Display10), Pal(Col::Display11), Pal(Col::Accent0)},
                 kCornerRadius);
}

void EnvelopeEditor::DrawMultiPoint(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds();
  DrawBackdrop(canvas, 1);
  const MultiPointPlot plot = Plot();
  const ui::Rect& inner = plot.area;
  canvas.StrokeRoundRect(r, kCornerRadius, Skin(SkinRole::Frame, Themed(ui::Argb(50, 80, 120, 180))));
  // Fewer than two nodes make no line; the backdrop and the frame stand alone.
  if (nodes_.Count() < 2) return;
  const CurveColours curve = EnvCurveColours(Pal());
  const std::vector<ui::Point> path = CurvePath(plot, nodes_);
  {
    const auto clip = canvas.Clip(inner);
    // Here the rest begins at the playhead, so the stronger fill of the played part is not laid
    // over the weaker one.
    DrawCurveBody(canvas, path, playhead_, inner, curve, {170, 95, false, 140, curve.b.WithAlpha(85), 2.6f, 1.5f});
    // Loop region between its two nodes.
    if (nodes_.LoopPlays()) {
      DrawLoopRegion(canvas, Pal(), inner, plot.NodeToScreen(nodes_.Nodes()[static_cast<size_t>(nodes_.LoopStart())]).x,
                     plot.NodeToScreen(nodes_.Nodes()[static_cast<size_t>(nodes_.LoopEnd())]).x);
    }
    // The playhead's trail, newest first, and its marker.
    DrawPlayhead(canvas, curve.a);
  }
  // Segment grips, then the nodes above them.
  for (int i = 1; i < nodes_.Count(); ++i) {
    const ui::Point m = plot.SegmentMidpoint(nodes_, i);
    if (inner.Inset(-2).Contains(m)) canvas.FillCircle(m, 1.8f, curve.c.WithAlpha(150));
  }
  const auto* drag = std::get_if<NodeDrag>(&gesture_);
  for (int i = 0; i < nodes_.Count(); ++i) {
    const EnvNode& node = nodes_.Nodes()[static_cast<size_t>(i)];
    const bool dragged = drag && drag->node == i, sustain = i == nodes_.Sustain();
    const float radius = dragged ? 3.2f : sustain ? 2.8f : 2.5f;
    ui::Point p = plot.NodeToScreen(node);
    // The nodes are drawn outside the clip, so those scrolled out of view are left out by hand.
    if (p.x < inner.left - radius - 2 || p.x > inner.right + radius + 2) continue;
    // Moves the dot inwards at level 0 or 1, so that the whole of it stays in the plot.
    p.y = std::clamp(p.y, inner.top + radius, inner.bottom - radius);
    canvas.FillCircle(p, radius + 1.5f, (sustain ? curve.a : curve.b).WithAlpha(dragged ? 150 : sustain ? 120 : 60));
    canvas.FillCircle(p, radius,
                      dragged   ? Themed(ui::Rgb(255, 255, 255))
                      : sustain ? Themed(ui::Rgb(190, 240, 255))
                                : curve.a);
    canvas.StrokeCircle(p, radius, sustain ? curve.a : curve.c, 0.9f);
    // The sustain's S takes the place of the node's own letter, so the two never overprint.
    if (sustain) {
      canvas.Text("S", {p.x - 6, p.y - 16, p.x + 6, p.y - 7}, Label(9, Themed(ui::Rgb(170, 180, 200))));
    } else if (node.label != EnvStageLabel::None) {
      canvas.Text(LetterOf(node.label), {p.x - 6, p.y - 14, p.x + 6, p.y - 6},
                  Label(8, LetterColour(Pal(), node.label)));
    }
  }
}

std::optional<ui::Point> EnvelopeEditor::DahdsrPlayhead(const EnvelopeGeometry& g) const {
  const EngineReadouts* engine = Context().Links().engine;
  if (!engine) return std::nullopt;
  const EnvDisplayRecord& live = engine->envelopes[static_cast<size_t>(envelope_)];
  const int stage = live.stage;
  if (stage < 0 || stage >= kDahdsrStageCount) return std::nullopt;
  // Turns the stage and the progress within it into a place along the outline. The latch tells
  // whether a looping voice belongs on the drawn repetition instead of the first pass.
  const float at = DahdsrStagePosition(g.layout, stage, static_cast<float>(live.position), playheadLatched_);
  // A looping voice's level is drawn as the engine reports it: the outline shows only one repetition of many.
  const float level = g.layout.loopActive ? std::clamp(static_cast<float>(live.level), 0.0f, 1.0f)
                                          : DahdsrLevelAt(g.shape, g.layout, at);
  return ui::Point{g.X(at), g.LevelY(level)};
}

void EnvelopeEditor::FollowLoopLatch() {
  const EngineReadouts* engine = Context().Links().engine;
  if (!engine || IsMultiPoint()) {
    // Forgets the loop as well as the last stage, so that a return to the staged form does not
    // start out latched.
    playheadLatched_ = false, lastLiveStage_ = EnvDisplayRecord::kIdle;
    return;
  }
  const EnvDisplayRecord& live = engine->envelopes[static_cast<size_t>(envelope_)];
  const int stage = live.stage;
  // A silent envelope asks for no outline.
  const bool loopActive = stage >= 0 && Geometry().layout.loopActive;
  playheadLatched_ =
      InLoopRepetition(playheadLatched_, loopActive, lastLiveStage_, stage, static_cast<float>(live.level));
  // Stored last, because the latch above compares the new stage with the previous one.
  lastLiveStage_ = stage;
}

void EnvelopeEditor::DrawPlayhead(ui::Canvas& canvas, ui::Color colour) const {
  if (!playhead_) return;
  const int ring = static_cast<int>(trail_.size());
  for (int i = 0; i < trailCount_; ++i) {
    // 0 for the newest place and towards 1 for the oldest. The newest dot has radius 2 and an
    // alpha of about 99; halfway round the ring they are 1.4 and about 49.
    const float age = static_cast<float>(i) / static_cast<float>(ring);
    canvas.FillCircle(trail_[static_cast<size_t>((trailHead_ - i + ring) % ring)], (1 - 0.6f * age) * 2,
                      colour.WithAlpha(static_cast<int>((1 - age) * 0.55f * 180) % 256));
  }
  // The discs go from large to small, each leaving a ring of the one before. The largest radius,
  // 7, must stay within kPlayheadReach, or moving the playhead would leave marks behind.
  canvas.FillCircle(*playhead_, 7, colour.WithAlpha(45));
  canvas.FillCircle(*playhead_, 4.6f, colour.WithAlpha(110));
  canvas.FillCircle(*playhead_, 3.6f, Themed(ui::Argb(220, 8, 10, 16)));
  canvas.FillCircle(*playhead_, 2.3f, Themed(ui::Rgb(150, 220, 255)));
}

void EnvelopeEditor::DrawDahdsr(ui::Canvas& canvas) const {
  constexpr int kStepsPerStage = 22;
  const ui::Rect r = Bounds();
  DrawBackdrop(canvas, zoom_);
  const EnvelopeGeometry g = Geometry();
  const ui::Rect& inner = g.area;
  canvas.StrokeRoundRect(r, kCornerRadius, Skin(SkinRole::Frame, Themed(ui::Argb(50, 80, 120, 180))));
  const auto c = g.Corners();
  const DahdsrLayout& l = g.layout;
  // The outline, stage by stage, through the shown loop repetition.
  std::vector<float> edges{0, l.delayEnd, l.attackEnd, l.holdEnd, l.decayEnd};
  // The edges must ascend, so the loop's go between the first decay and the sustain's end.
  if (l.loopActive) edges.insert(edges.end(), {l.loopStart, l.loopAttackEnd, l.loopHoldEnd, l.loopDecayEnd});
  edges.insert(edges.end(), {l.sustainEnd, l.releaseEnd});
  std::vector<ui::Point> outline{{g.X(0), g.LevelY(0)}};
  for (size_t k = 1; k < edges.size(); ++k)
    for (int i = 1; i <= kStepsPerStage; ++i) {
      // Samples run within each stage, so a corner is hit exactly however short its stage is.
      // Without a loop there are 6 stages and 1 + 6 * 22 = 133 points; with one there are 10 and
      // 221.
      const float at = edges[k - 1] + (edges[k] - edges[k - 1]) * static_cast<float>(i) / kStepsPerStage;
      outline.push_back({g.X(at), g.LevelY(DahdsrLevelAt(g.shape, l, at))});
    }
  const CurveColours curve = EnvCurveColours(Pal());
  {
    const auto clip = canvas.Clip(inner);
    // The rest is the whole outline here, so the part already played is filled twice and stands
    // out more.
    DrawCurveBody(canvas, outline, playhead_, inner, curve, {245, 200, true, 210, curve.a.WithAlpha(160), 5.2f, 1.8f});
    if (l.loopActive) DrawLoopRegion(canvas, Pal(), inner, g.X(l.decayEnd), g.X(l.loopDecayEnd));
    // A modulating LFO's cycle (-1..1) or envelope (0..1) between the outline's start and its release's end.
    const bool lfo = SourceCurveTables::IsLfoSlot(overlay_.Slot());
    overlay_.Draw(canvas, Context(), c[0].x, c[6].x, inner.bottom, [&](float v) {
      // An LFO's -1, 0 and 1 land on the bottom, the middle and the top; an envelope's 0 and 1 on
      // the bottom and the top.
      return inner.bottom - std::clamp(lfo ? v * 0.5f + 0.5f : v, 0.0f, 1.0f) * inner.Height();
    });
    DrawPlayhead(canvas, curve.a);
  }
  // Handles, curve grips and labels, outside the clip.
  const auto* drag = std::get_if<Dragging>(&gesture_);
  const auto* bend = std::get_if<CurveDrag>(&gesture_);
  constexpr std::pair<int, Node> kHandles[] = {{2, Node::Attack}, {4, Node::Decay}, {6, Node::Release}};
  for (const auto& [corner, node] : kHandles) {
    ui::Point p = c[static_cast<size_t>(corner)];
    if (!InHorizontalSpan(inner, EnvelopeGeometry::kHandleMargin, p.x)) continue;
    // The same bounds as in NodeAt; changing one alone would part the handle from the spot that
    // answers to the mouse.
    p.y = std::clamp(p.y, inner.top + 3.5f, inner.bottom - 3.5f);
    const ui::Color highlight = node == Node::Decay ? Themed(ui::Rgb(110, 230, 230)) : curve.a;
    const bool dragged = drag && drag->node == node;
    if (dragged) {
      canvas.FillCircle(p, 10.2f, highlight.WithAlpha(60));
      canvas.FillCircle(p, 7.2f, highlight.WithAlpha(130));
    } else {
      canvas.FillCircle(p, node == hover_ ? 6.7f : 5.7f,
                        node == hover_ ? highlight.WithAlpha(95) : curve.b.WithAlpha(45));
    }
    canvas.FillCircle(p, 4.2f, dragged ? Themed(ui::Rgb(255, 255, 255)) : curve.a);
    canvas.StrokeCircle(p, 4.2f, dragged ? highlight : curve.c, 1);
  }
  const float widths[] = {l.attackW, l.decayW, l.releaseW};
  for (int k = 0; k < 3; ++k) {
    // A stage without width has no line to hang a grip on.
    if (widths[k] <= 0) continue;
    const auto zone = static_cast<Curve>(k);
    const ui::Point p = g.CurveHandle(zone);
    if (!inner.Inset(-2).Contains(p)) continue;
    DrawEnvNodeDot(canvas, Pal(), p, bend && bend->curve == zone, curve);
  }
  const ui::Color dim = Themed(ui::Rgb(150, 160, 180));
  const float letterX[] = {c[2].x, c[4].x, c[6].x};
  // Each letter stands over its handle where the handle is drawn, held inside the plot, so that the release's letter
  // at the plot's foot clears its handle.
  const auto handleY = [&](float y) { return std::clamp(y, inner.top + 3.5f, inner.bottom - 3.5f); };
  const float letterY[] = {handleY(c[2].y), handleY(c[4].y), handleY(c[6].y)};
  const char* letters[] = {"A", "D/S", "R"};
  for (int k = 0; k < 3; ++k) {
    const float half = k == 1 ? 18 : 14;
    if (letterX[k] < inner.left || letterX[k] > inner.right) continue;
    // The attack's letter sits in the strip over the plot, not under its handle.
    const float y = letterY[k];
    canvas.Text(letters[k], {letterX[k] - half, y - 18, letterX[k] + half, y - 3}, Label(10, dim));
  }
  // The attack, decay and release times under the plot, pushed apart where they would meet.
  const float times[] = {g.shape.attack, g.shape.decay, g.shape.release};
  std::array<std::string, 3> texts;
  std::array<float, 3> centre{}, half{};
  for (int k = 0; k < 3; ++k) {
    texts[static_cast<size_t>(k)] = TimeText(times[k], false);
    // Half the room that a text needs: half its width, at least 6, and 5 pixels of air. A text 20
    // wide takes 15 to each side.
    half[static_cast<size_t>(k)] = std::max(6.0f, ui::TextWidth(texts[static_cast<size_t>(k)], 9) / 2) + 5;
    centre[static_cast<size_t>(k)] = letterX[k];
  }
  centre[0] = std::max(centre[0], inner.left + half[0]);
  // Pushes each text right until it clears the one before. With 15 to each side in a plot from 0
  // to 300, letters at 280, 290 and 295 move to 280, 310 and 340.
  for (size_t k = 1; k < 3; ++k) centre[k] = std::max(centre[k], centre[k - 1] + half[k - 1] + half[k]);
  // The last text is brought back inside, in that example to 285, and the loop below then pushes
  // the others left to 255 and 225.
  centre[2] = std::min(centre[2], inner.right - half[2]);
  for (size_t k = 2; k-- > 0;) centre[k] = std::min(centre[k], centre[k + 1] - half[k + 1] - half[k]);
  // Where the three do not fit, the left edge wins and the first text stays inside.
  centre[0] = std::max(centre[0], inner.left + half[0]);
  for (size_t k = 0; k < 3; ++k)
    canvas.Text(texts[k], {centre[k] - 26, inner.bottom - 2, centre[k] + 26, inner.bottom + 12},
                Label(9, Themed(ui::Rgb(170, 180, 200))));
  // The value of a dragged handle, once it moves, so that a click on a handle flashes no box.
  if (drag && drag->moved) {
    const size_t corner = drag->node == Node::Attack ? 2 : drag->node == Node::Decay ? 4 : 6;
    const std::string text = drag->node == Node::Attack ? TimeText(g.shape.attack, true)
                             : drag->node == Node::Decay
                                 ? TimeText(g.shape.decay, true) + " \u00b7 " +
                                       std::to_string(static_cast<int>(std::lround(g.shape.sustain * 100))) + "%"
                                 : TimeText(g.shape.release, true);
    // The width is estimated at 6.5 pixels for each byte of the text, with 10 to spare: "120 ms"
    // gives 49, and shorter texts keep the minimum of 48.
    const float w = std::max(48.0f, static_cast<float>(text.size()) * 6.5f + 10);
    const ui::Point p = c[corner];
    // The upper bound is raised to the left edge when the box is wider than the plot, because
    // std::clamp requires its bounds in order.
    const float left = std::clamp(p.x - w / 2, inner.left, std::max(inner.left, inner.right - w));
    // The box stands above the handle, or below it where it would rise past the plot's top, as at
    // the attack's peak.
    const float top = p.y - 36 < inner.top ? p.y + 14 : p.y - 36;
    const ui::Rect box{left, top, left + w, top + 14};
    canvas.FillRoundRect(box, 4, Themed(ui::Argb(220, 12, 14, 22)));
    canvas.StrokeRoundRect(box, 4, curve.a);
    canvas.Text(text, box, Label(10, Themed(ui::Rgb(240, 240, 250))));
  }
}

}  // namespace editor
