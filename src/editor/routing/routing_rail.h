#pragma once

#include <vector>

#include "editor/routing/route_view.h"

namespace editor {

class EditorContext;

/// Where the parts of the rail lie.
struct RailGeometry {
  static constexpr float kRowPitch = 46, kRowHeight = 43;
  enum Zone { None = 0, OnSource = 1, OnDestination = 2, OnCable = 3 };

  ui::Rect bounds;
  int rows = 0;
  float scroll = 0;

  ui::Rect Plus() const { return {bounds.right - 24, bounds.top + 3, bounds.right - 6, bounds.top + 19}; }
  ui::Rect List() const { return {bounds.left + 4, bounds.top + 31, bounds.right - 4, bounds.bottom - 4}; }
  float MaxScroll() const { return std::max(0.0f, rows * kRowPitch - List().Height()); }
  ui::Rect Row(int row) const;
  ui::Rect SourceChip(int row) const;
  ui::Rect DestinationChip(int row) const;
  int RowAt(ui::Point p) const;
  Zone ZoneAt(int row, ui::Point p) const;
};

/// The narrow "MOD ROUTING" column beside the VOICE and FX pages: the same rows as the route table, each as a cable
/// from a source chip to a destination chip. "+" adds a route, the chips choose source and destination, a vertical
/// drag on a row changes its amount and a right click opens the row's menu.
class RoutingRail : public RouteView {
 public:
  explicit RoutingRail(EditorContext& context);

  void Draw(ui::Canvas& canvas) const override;
  /// Its opaque ground, which hides what lies beneath it.
  ui::Rect OpaqueArea() const override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;
  bool HandlesRightClick() const override { return true; }

  RailGeometry Geometry() const { return {Bounds(), static_cast<int>(shown_.size()), scroll_}; }

 private:
  void Refresh() override;
  uint64_t LiveDigest() const override;
  /// The "±" of a route is struck through while its source swings both ways by itself.
  void MarkLiveChanges(const LiveValues& before) override;
  void TickMore() override;
  float MaxScroll() const override { return Geometry().MaxScroll(); }
  /// Upwards raises the amount.
  float AmountChange(const ui::MouseEvent& event) const override { return -event.FromPress().y * 0.006f; }
  void RowMenu(const RouteRow& row, ui::Point at);
  void ChipMenu(const RouteRow& row, bool destinations, const ui::Rect& anchor);

  std::vector<RouteRow> shown_;
  int hoverRow_ = -1;
  RailGeometry::Zone hoverZone_ = RailGeometry::None;
  bool plusHovered_ = false;
};

}  // namespace editor
