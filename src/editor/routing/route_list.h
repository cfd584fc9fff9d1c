#pragma once

#include <array>
#include <vector>

#include "editor/routing/route_rows.h"
#include "model/shapes/remap_curve.h"
#include "ui/control.h"

namespace editor {

class EditorContext;

/// Where the parts of the route table lie, for its drawing and its hit test alike.
struct RouteListGeometry {
  enum Button { AddRoute, SaveMatrix, LoadMatrix, ClearAll, kButtonCount };
  /// The parts of a row, in the order of the hit test.
  enum Zone {
    None = -1,
    Source = 0,
    Destination = 1,
    Amount = 2,
    DeleteRow = 3,
    Bipolar = 4,
    Stereo = 6,
    Remap = 7,
    Number = 8
  };
  struct Cells {
    ui::Rect number, source, destination, bipolar, stereo, remap, amount, remove;
  };

  ui::Rect bounds;
  int rows = 0;
  float scroll = 0;

  static constexpr float kRowPitch = 36, kRowHeight = 34;

  ui::Rect ButtonRect(Button button) const;
  float ListTop() const { return bounds.top + 40; }
  /// The height that the rows scroll in.
  float Visible() const { return bounds.Height() - 44; }
  float Content() const { return rows * kRowPitch; }
  float MaxScroll() const { return std::max(0.0f, Content() - Visible()); }
  bool HasScrollbar() const { return Visible() > 0 && Content() > Visible(); }
  ui::Rect Track() const;
  ui::Rect Thumb() const;

  ui::Rect RowRect(int row) const;
  Cells RowCells(int row) const;
  /// -1 outside the rows.
  int RowAt(ui::Point p) const;
  Zone ZoneAt(int row, ui::Point p) const;
};

/// The route table of the MATRIX page: the buttons that add, save, load and clear routes, the binds of oscillators to
/// filters and one row per route, each with its source, destination, polarity, stereo, remap curve, amount and depth,
/// its on/off number and its delete cross.
class RouteList : public ui::Control {
 public:
  explicit RouteList(EditorContext& context);

  void Draw(ui::Canvas& canvas) const override;
  void Tick() override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnDoubleClick(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;
  bool OnWheel(const ui::WheelEvent& event) override;
  bool HandlesRightClick() const override { return true; }

  RouteListGeometry Geometry() const;
  float Scroll() const { return scroll_; }
  /// The remap curves as the cells draw them.
  const RemapTables& Tables() const { return tables_; }

 private:
  void PressButton(RouteListGeometry::Button button);
  void SourceMenu(const RouteRow& row, bool destinations, const ui::Rect& anchor);
  void DepthMenu(const RouteRow& row);
  void ScrollToThumb(float y);
  void Changed();
  /// How far a source swings now, 0..1, for the glow of the route numbers.
  float SourceLevel(ModSourceId source) const;

  EditorContext& context_;
  RouteRows rows_;
  std::vector<RouteRow> shown_;  // as of the last tick
  uint32_t revision_ = 0;
  uint64_t sourceDigest_ = 0;
  int polyRoutes_ = 0;  ///< As the engine last counted them, for the warning past what a voice evaluates.
  std::vector<FilterBind> binds_;
  RemapCurves curves_;  // as the routes' remap cells draw them
  RemapTables tables_;
  float scroll_ = 0;
  bool thumbDragging_ = false;
  float grab_ = 0;
  int hoverRow_ = -1;
  RouteListGeometry::Zone hoverZone_ = RouteListGeometry::None;
  int hoverButton_ = -1;
  int dragRoute_ = -1;
  float dragStart_ = 0;
  bool dragMoved_ = false;
};

}  // namespace editor
