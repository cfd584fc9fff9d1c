#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "model/routes/mod_route.h"
#include "model/shapes/remap_curve.h"
#include "ui/control.h"

class MatrixStore;

namespace editor {

class EditorContext;

/// Where the parts of the remap editor lie.
struct RemapGeometry {
  static constexpr int kPresetCount = 4;
  ui::Rect bounds;

  ui::Rect Tab(int curve) const;
  ui::Rect Preset(int preset) const;
  ui::Rect Plot() const { return {bounds.left + 6, bounds.top + 28, bounds.right - 6, bounds.bottom - 6}; }
  ui::Point ToScreen(CurvePoint point) const;
  /// Each coordinate limited to 0..1.
  CurvePoint ToUnit(ui::Point point) const;
};

/// "MOD REMAP": edits the sixteen remap curves "A" to "P" that routes bend their source through. A click in the plot
/// adds a point, a drag moves it, a right or double click removes an inner one, and four buttons give preset curves.
/// Each edit reaches the engine at once; one drag is one undo step.
class RemapEditor : public ui::Control {
 public:
  explicit RemapEditor(EditorContext& context);

  /// Reads the shown curve again, after a load or an undo replaced the curves.
  void Refresh();

  void Draw(ui::Canvas& canvas) const override;
  /// Its opaque ground, which hides what lies beneath it.
  ui::Rect OpaqueArea() const override;
  void Tick() override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnDoubleClick(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;
  bool HandlesRightClick() const override { return true; }

  RemapGeometry Geometry() const { return {Bounds()}; }
  /// Where the live source value of the first route through the shown curve sits, 0..1 across; none without one.
  std::optional<float> Marker() const;
  int Curve() const { return curve_; }
  const std::vector<CurvePoint>& Points() const { return points_; }

 private:
  int HitPoint(ui::Point p) const;
  /// Marks the plot, where the marker and the points are drawn.
  void MarkPlot();
  /// The marker as it would be drawn, in sixteenths of a unit; none without one.
  std::optional<std::pair<long, long>> MarkerDrawn(std::optional<float> marker) const;
  /// Shows the marker where it is drawn now, marking the plot when that moves it on the screen.
  void ShowMarker(std::optional<float> marker);
  void ApplyPreset(int preset);
  void Commit();
  void RemoveInner(int point);

  EditorContext& context_;
  MatrixStore* store_;
  int curve_ = 0;
  std::vector<CurvePoint> points_;
  RemapTable table_{};
  int dragPoint_ = -1;
  bool dragged_ = false;
  int hoverPreset_ = -1;
  uint32_t routesRevision_ = ~0u;
  std::optional<ModRoute> markedRoute_;  // the first route through the shown curve
  std::optional<float> shownMarker_;
};

}  // namespace editor
