#pragma once

#include <array>
#include <span>
#include <utility>
#include <vector>

#include "editor/widgets/widget.h"

namespace editor {

class FilterResponsePlot;
class FilterSlopeList;
class FilterTypeList;
class LiveValueStrip;
struct FilterModelView;
struct LiveParamRow;

/// Where the floating filters window lies and whether it is open, kept for the window while its layout is built anew.
struct FloatingFiltersPlace {
  ui::Rect bounds;
  bool open = false;
};

/// The settings of voice filter 0..2 (another reads as 0) that the triple filter's strip and trace watch, with the
/// short labels the strip gives them.
std::span<const LiveParamRow> FilterWatchList(int filter);

/// The three voice filters at once: their responses in one plot, a trace of the modulation that moves the watched
/// filter most, and a strip of its settings that are modulated or moved off their default.
///
/// It comes in three layouts. Floating, it is a window of its own above the editor with a title bar to drag it by,
/// a cross and the filters' main controls in three columns; a press outside it closes it. Embedded, it is the fixed
/// panel of a page and takes no clicks. Plot only, it draws one filter's response over its whole rectangle.
class TripleFilterPopup : public Widget {
 public:
  enum class Layout { Floating, Embedded, PlotOnly };
  static constexpr float kFloatingWidth = 480, kFloatingHeight = 424;

  /// `filter` is the one that a plot-only popup shows; the others show all three.
  TripleFilterPopup(EditorContext& context, const ui::Rect& bounds, Layout layout, int filter = 0);

  Layout GetLayout() const { return layout_; }
  /// Closed, it stays hidden whatever its page asks; opened, it shows with everything in it. A floating one leaves
  /// the scene when it closes.
  void Open();
  void Close();
  bool IsOpen() const { return open_; }
  /// Floating, it leaves the scene as the layout it is bound to is built anew, its place kept for the new one.
  void Withdraw();

  /// The filter whose settings the strip and the trace watch.
  void SetWatchedFilter(int filter);
  /// Embedded: the plot's horizontal extent, used when it is wider than 20, and its height, used when above 0.
  void SetPlotExtent(float left, float right);
  void SetPlotHeight(float height);
  /// Embedded: the panel's fill and frame, so that it matches the page's other groups.
  void SetBodyColours(ui::Color fill, ui::Color frame);

  ui::Rect PlotRect() const;
  ui::Rect CloseRect() const;
  ui::Rect DragRect() const;
  const FilterResponsePlot& Plot() const { return *plot_; }
  const LiveValueStrip& Strip() const { return *strip_; }

  void Tick() override;
  void OnResize() override;
  ui::Rect DrawArea() const override;
  void Draw(ui::Canvas& canvas) const override;
  /// Its opaque ground, which hides what lies beneath it.
  ui::Rect OpaqueArea() const override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;
  /// Floating, Escape closes it. It takes no other key: the computer keyboard plays on while the filters float in their
  /// window.
  bool OnKeyDown(const ui::KeyEvent& event) override;
  bool TakesKeys() const override { return false; }

 private:
  class Trace;

  void BuildControls();
  void RememberPlace();
  void FollowModels();
  void PlaceControls();
  void DrawEmbeddedHeader(ui::Canvas& canvas) const;
  void DrawFloatingHeader(ui::Canvas& canvas) const;
  void DrawColumnHeads(ui::Canvas& canvas) const;
  float HeaderHeight() const;
  float Margin() const;

  Layout layout_;
  bool open_ = false, closeHovered_ = false, dragging_ = false;
  ui::Point grab_;  ///< where the title was taken, from the window's top left
  float plotLeft_ = 0, plotRight_ = 0, plotHeight_ = 0;
  ui::Color bodyFill_, bodyFrame_;
  FilterResponsePlot* plot_ = nullptr;
  Trace* trace_ = nullptr;
  LiveValueStrip* strip_ = nullptr;
  /// The floating layout's controls, by filter column; the first column also holds its comb and vowel.
  std::array<std::vector<ui::Control*>, 3> columns_;
  /// The floating layout's controls that a filter's model shows or hides, by the flag of the model's view.
  struct ModelledControl {
    ui::Control* control;
    int filter;
    bool FilterModelView::*shownOn;
  };
  std::vector<ModelledControl> modelled_;
  /// Each filter's type and slope lists in the floating layout, whose rows follow the filter's model.
  std::array<std::pair<FilterTypeList*, FilterSlopeList*>, 3> lists_{};
};

}  // namespace editor
