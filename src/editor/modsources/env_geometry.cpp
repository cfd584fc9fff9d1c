/*
 * Maps an envelope's nodes to points on screen and back, and finds what lies under the pointer.
 * The hit tests measure in pixels from where NodeToScreen puts the nodes, so their reach stays the
 * same at any zoom. ZoomAbout changes the zoom and scroll that these mappings take.
 */
#include "editor/modsources/env_geometry.h"

#include <algorithm>
#include <cmath>

namespace editor {
namespace {

constexpr float kZoomIn = 1.25f, kZoomOut = 0.8f, kMaxZoom = 8;

float DistanceSquared(ui::Point a, ui::Point b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

}  // namespace

ui::Point MultiPointPlot::NodeToScreen(const EnvNode& node) const {
  const float w = ZoomedWidth();
  // A time span of 0 puts the nodes at the left end instead of dividing by it; times past the span
  // pin to the right end.
  const float p = timeSpan > 0 ? std::clamp(node.time / timeSpan, 0.0f, 1.0f) : 0;
  return {area.left - w * scroll + w * p,
          area.bottom - std::max(area.Height(), 1.0f) * std::clamp(node.level, 0.0f, 1.0f)};
}

EnvNode MultiPointPlot::ScreenToNode(ui::Point pos) const {
  const float w = ZoomedWidth();
  // Undoes the scroll before the zoom: 400 pixels wide at zoom 2 and scroll 0.25, the left edge
  // gives 200 / 800, a quarter of the span.
  const float time = std::clamp((w * scroll + pos.x - area.left) / std::max(w, 1.0f), 0.0f, 1.0f) * timeSpan;
  const float level = std::clamp(1 - (pos.y - area.top) / std::max(area.Height(), 1.0f), 0.0f, 1.0f);
  return {time, level};
}

int MultiPointPlot::HitNode(const EnvNodeList& list, ui::Point pos) const {
  int best = -1;
  float nearest = kNodeReach * kNodeReach;
  for (int i = 0; i < list.Count(); ++i) {
    const float d = DistanceSquared(pos, NodeToScreen(list.Nodes()[static_cast<size_t>(i)]));
    if (d < nearest) nearest = d, best = i;
  }
  return best;
}

ui::Point MultiPointPlot::SegmentMidpoint(const EnvNodeList& list, int node) const {
  // `node` must be at least 1, as 0 would wrap the unsigned index.
  const ui::Point a = NodeToScreen(list.Nodes()[static_cast<size_t>(node) - 1]);
  const ui::Point b = NodeToScreen(list.Nodes()[static_cast<size_t>(node)]);
  return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

int MultiPointPlot::HitSegmentHandle(const EnvNodeList& list, ui::Point pos) const {
  for (int i = 1; i < list.Count(); ++i)
    if (DistanceSquared(pos, SegmentMidpoint(list, i)) < kSegmentReach * kSegmentReach) return i;
  return -1;
}

MultiPointPlot::LoopHandle MultiPointPlot::HitLoopHandle(const EnvNodeList& list, ui::Point pos) const {
  if (!list.LoopPlays() || pos.y > area.top + kLoopStrip) return LoopHandle::None;
  const auto near = [&](int node) {
    return std::abs(pos.x - NodeToScreen(list.Nodes()[static_cast<size_t>(node)]).x) <= kLoopReach;
  };
  if (near(list.LoopEnd())) return LoopHandle::End;
  if (near(list.LoopStart())) return LoopHandle::Start;
  return LoopHandle::None;
}

int MultiPointPlot::NearestNodeByX(const EnvNodeList& list, float x) const {
  // An empty list also gives 0, which is then no valid index.
  int best = 0;
  float nearest = INFINITY;
  for (int i = 0; i < list.Count(); ++i) {
    const float d = std::abs(x - NodeToScreen(list.Nodes()[static_cast<size_t>(i)]).x);
    if (d < nearest) nearest = d, best = i;
  }
  return best;
}

void ZoomAbout(float& zoom, float& scroll, float notches, float pointerShare) {
  const float u = std::clamp(pointerShare, 0.0f, 1.0f);
  // Only the sign of `notches` counts, and 0 zooms out.
  const float next = std::clamp(zoom * (notches > 0 ? kZoomIn : kZoomOut), 1.0f, kMaxZoom);
  // Keeps scroll + u / zoom, the share under the pointer, unless the limit bites: from zoom 1 to
  // 1.25 at u 0.5, scroll becomes 0.1. It needs the old zoom, so `zoom` is set last.
  scroll = std::clamp(scroll + u / zoom - u / next, 0.0f, MaxScroll(next));
  zoom = next;
}

}  // namespace editor
