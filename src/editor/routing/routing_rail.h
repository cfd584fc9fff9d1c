#pragma once

#include <vector>

#include "editor/routing/route_rows.h"
#include "ui/control.h"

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
class RoutingRail : public ui::Control {
 public:
  explicit RoutingRail(EditorContext& context);

  void Draw(ui::Canvas& canvas) const override;
  void Tick() override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;
  bool OnWheel(const ui::WheelEvent& event) override;
  bool HandlesRightClick() const override { return true; }

  RailGeometry Geometry() const { return {Bounds(), static_cast<int>(shown_.size()), scroll_}; }

 private:
  void Changed();
  void RowMenu(const RouteRow& row, ui::Point at);
  void ChipMenu(const RouteRow& row, bool destinations, const ui::Rect& anchor);
  float Modulation(ModDestId destination) const;

  EditorContext& context_;
  RouteRows rows_;
  std::vector<RouteRow> shown_;
  std::vector<FilterBind> binds_;
  uint32_t revision_ = ~0u;
  uint64_t modulationDigest_ = 0;
  float scroll_ = 0;
  int hoverRow_ = -1;
  RailGeometry::Zone hoverZone_ = RailGeometry::None;
  bool plusHovered_ = false;
  int dragRoute_ = -1;
  float dragStartAmount_ = 0;
  bool dragMoved_ = false;
};

}  // namespace editor
