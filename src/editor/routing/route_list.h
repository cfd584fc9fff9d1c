#pragma once

#include <array>
#include <string>
#include <vector>

#include "editor/routing/route_view.h"
#include "model/shapes/remap_curve.h"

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
class RouteList : public RouteView {
 public:
  explicit RouteList(EditorContext& context);

  void Draw(ui::Canvas& canvas) const override;
  /// Its opaque ground, which hides what lies beneath it.
  ui::Rect OpaqueArea() const override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnDoubleClick(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;
  bool HandlesRightClick() const override { return true; }

  RouteListGeometry Geometry() const;
  /// The text on a route's amount bar, with the trigger destinations' own reading.
  static std::string AmountText(const ModRoute& route);
  /// The remap curves as the cells draw them.
  const RemapTables& Tables() const { return tables_; }

 private:
  void Refresh() override;
  uint64_t LiveDigest() const override;
  /// Marks what a hover on that button or row lights, either of which may be -1.
  void MarkHover(int button, int row);
  /// A row is drawn only below the headings, where the list scrolls.
  void MarkRow(int row);
  /// The part of a row that lights under the pointer: none on a bind, on the amount and on a curve already chosen.
  RouteListGeometry::Zone LitZone(int row, RouteListGeometry::Zone zone) const;
  void TickMore() override;
  float MaxScroll() const override { return Geometry().MaxScroll(); }
  ui::Rect Track() const override { return Geometry().Track(); }
  ui::Rect Thumb() const override { return Geometry().Thumb(); }
  float AmountChange(const ui::MouseEvent& event) const override;
  void PressButton(RouteListGeometry::Button button);
  void SourceMenu(const RouteRow& row, bool destinations, const ui::Rect& anchor);
  void DepthMenu(const RouteRow& row);
  void TakeLiveValues() override;
  /// How far a source swings now, 0..1, for the glow of the route numbers.
  float SourceLevel(ModSourceId source) const;
  /// The same as the list last took it, in steps of 1/24: what the glow draws.
  float ShownLevel(ModSourceId source) const;

  std::vector<RouteRow> shown_;                      // as of the last tick
  std::array<float, kNumModSources> shownLevels_{};  // by Index(ModSourceId)
  int polyRoutes_ = 0;    ///< As the engine last counted them, for the warning past what a voice evaluates.
  int tablesUnread_ = 0;  ///< The oscillators that read no wavetable, as the rows last drew them.
  RemapCurves curves_;    // as the routes' remap cells draw them
  RemapTables tables_;
  int hoverRow_ = -1;
  RouteListGeometry::Zone hoverZone_ = RouteListGeometry::None;
  int hoverButton_ = -1;
};

}  // namespace editor
