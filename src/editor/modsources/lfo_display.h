#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/use_count.h"
#include "editor/modsources/lfo_view.h"
#include "editor/modsources/preview_tables.h"
#include "editor/modsources/source_picture.h"
#include "editor/passes/gl_backdrop.h"
#include "editor/widgets/widget.h"
#include "model/shapes/lfo_nodes.h"
#include "model/shapes/lfo_shape.h"

namespace ui {
struct Menu;
}

namespace editor {

/// The value of an LFO's fixed waves at `phase` (0..1), with its "Shape" menu index; nothing for the shapes that
/// are drawn, stepped or random.
std::optional<float> FixedLfoValue(int shapeMenuIndex, float phase);

/// Where an LFO's cycle lies in its display: the phases of the view's window across, and up, what the LFO gives at
/// its depth. A bipolar LFO swings about the middle, a unipolar one rises from the bottom line.
struct LfoPlot {
  ui::Rect area;
  LfoView view;
  float depth = 1;  ///< 0..1
  bool unipolar = false;

  float X(float phase) const { return area.left + (phase - view.pan) * view.zoom * area.Width(); }
  /// Where a shape's value (-1..1) is drawn.
  float Y(float value) const { return LevelY(unipolar ? (value * 0.5f + 0.5f) * depth * 2 - 1 : value * depth); }
  /// The height of a level of the plot, -1 at its bottom and 1 at its top, whatever the depth.
  float LevelY(float level) const { return (area.top + area.bottom) / 2 - level * area.Height() / 2; }
  /// Where the shape rests at 0 output: the middle, or the bottom for a unipolar LFO.
  float BaselineY() const { return LevelY(unipolar ? -1 : 0); }
  /// The phase at `x`, within 0..1.
  float PhaseAt(float x) const;
  /// The shape's value drawn at `y`, within -1..1. A depth near 0 reads as a tenth, so that a drag still spans it.
  float ValueAt(float y) const;
  /// The phase shown at `across` of the plot's width (0 left, 1 right).
  float PhaseAcross(float across) const { return view.pan + across * view.Span(); }
};

/// Paints a stroke from (`fromPhase`, `fromValue`) to (`toPhase`, `toValue`) into a table, a straight line over
/// every entry between the two.
void PaintTable(LfoTable& table, float fromPhase, float fromValue, float toPhase, float toValue);

/// An LFO's display: one cycle of its wave as the "Shape" parameter chooses it. In the "Custom" shape the pointer
/// adds, drags and bends breakpoints (or paints the table in paint mode), and a press on a fixed wave turns it into a
/// Custom shape that starts as that wave. In "Step" it sets the step under it, and its bottom row switches gates.
/// The right button opens the node, step and tool menus, and a press above the plot the shape menu. The wheel zooms
/// around the pointer (with Shift it pans, with Ctrl it steps the shape), and Alt with a drag pans a zoomed view.
/// The tools menu's grid, which node drags and painting snap to, is set on a slider that it opens over the plot.
/// A drag of the depth reading in the corner, or in the plot of a random shape, sets the LFO's depth knob. What it
/// shows of a drawn shape is always the plug-in's; it publishes only what the pointer changes, and, when the shape
/// becomes Step, the plug-in's own steps drawn into its table (so that they play), which a switch back to Custom undoes
/// while the steps are unchanged.
class LfoDisplay : public Widget {
 public:
  LfoDisplay(EditorContext& context, const ui::Rect& bounds, int lfo);

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  bool Prepare(ui::Canvas& canvas) const override;
  /// Its opaque ground, which hides what lies beneath it.
  ui::Rect OpaqueArea() const override;
  void OnValueChanged(int) override { SetDirty(); }
  bool OnWheel(const ui::WheelEvent& event) override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;
  ui::Cursor CursorAt(ui::Point) const override;
  /// Its own node, step and tool menus take the right button.
  bool HandlesRightClick() const override { return true; }

  LfoPlot Plot() const;
  LfoShape Shown() const;
  const std::vector<kvlfo::Node>& Nodes() const { return nodes_; }
  /// Where node `index` and the middle handle of the segment that ends at it are drawn.
  ui::Point NodePoint(int index) const;
  /// Whether a press at `pos` takes a drawn node: such a node keeps its press from whatever lies over it, as a node in
  /// a corner of the plot does.
  bool HasNodeAt(ui::Point pos) const;
  ui::Point SegmentHandle(int index) const;
  /// The step count's minus and plus buttons of the "Step" shape's header, and the box between them that a drag
  /// up or down changes the count by.
  ui::Rect StepButton(int direction) const;
  ui::Rect StepCountBox() const;
  /// The phase where the playhead is drawn, while one is.
  std::optional<float> PlayheadPhase() const { return playhead_; }
  /// The row along the bottom of the plot where a press switches a step's gate.
  float GateRowTop() const { return Plot().area.bottom - kGateRowHeight; }
  const LfoView& View() const { return view_; }
  /// The values drawn across the view's window, left to right, as the LFO's "Smooth" amount rounds the shape at its
  /// rate; for every shape but "Step", which is drawn as bars.
  std::vector<float> DrawnCurve() const;
  /// 0 for none, else 3..32 divisions; as long as the display lives.
  int Grid() const { return grid_; }
  bool GridSliderOpen() const { return gridOpen_; }
  /// Where a drag sets the depth: around the depth reading in the bottom corner.
  ui::Rect DepthZone() const;
  /// The depth knob's value with what the routes add to it, 0..1, as the corner shows it: as taken at the tick that
  /// last marked the display for it.
  float ShownDepth() const;
  std::string HelpLine() const { return LfoHelpLine(Shown(), view_); }
  /// The node under the pointer, which is drawn larger; -1 for none. Nodes show while the pointer is over the
  /// display or drags one.
  int HoveredNode() const { return hovered_; }
  bool ShowsNodes() const { return pointerInside_ || !std::holds_alternative<Idle>(gesture_); }

 private:
  static constexpr float kGateRowHeight = 14;
  struct Idle {};
  struct Painting {
    float phase, value;
  };
  struct DraggingNode {
    int index;
  };
  struct Bending {
    int node;
    float startY, startBend;
  };
  struct Stepping {};
  struct Panning {
    float startX, startPan;
  };
  struct SlidingGrid {};
  struct DraggingDepth {};
  struct DraggingCount {
    float startY;
    int startCount;
  };
  void Edit(ui::Point pos);
  /// What the pointer changes from a press to its release is one undo step, however long it takes.
  void BeginShapeEdit();
  void EndShapeEdit();
  bool PressOverlay(const ui::MouseEvent& event);
  void SetGridFromX(float x);
  void BeginDepthDrag();
  void DragDepth(float dy);
  void PressCustom(ui::Point pos);
  void PressStep(ui::Point pos);
  int NodeAt(ui::Point pos) const;
  int SegmentAt(ui::Point pos) const;
  bool ToCustom();
  void PublishNodes();
  void PublishCurve(const LfoTable& curve);
  /// The curve published, and the shape made Custom if it is not, as one edit.
  void InstallCurve(const LfoTable& curve);
  void PublishSteps();
  void SetStepCount(int count);
  void ReadPlugin();
  void FollowShapeSwitch();
  LfoTable ShownCurve() const;
  int ShapeMenu() const;
  /// One cycle of the shape as the LFO's smoothing rounds it, or nothing while it does not smooth.
  const std::vector<float>& SmoothedCycle(int menu) const;
  void OpenShapeMenu(ui::Point pos);
  void OpenNodeMenu(ui::Point pos, int node);
  void OpenToolsMenu(ui::Point pos);
  void OpenStepMenu(ui::Point pos, int step);
  void AddPolarityItem(ui::Menu& menu);
  void DrawStepHeader(ui::Canvas& canvas, float activity) const;
  void DrawNodes(ui::Canvas& canvas) const;
  void DrawValueBox(ui::Canvas& canvas, int node) const;
  void DrawGuides(ui::Canvas& canvas) const;
  void DrawSteps(ui::Canvas& canvas, float activity) const;
  void DrawCurve(ui::Canvas& canvas, const std::vector<ui::Point>& points, float activity) const;
  void DrawGridSlider(ui::Canvas& canvas) const;
  void DrawFooter(ui::Canvas& canvas) const;
  /// Where the running LFO reads its shape (0..1) while the instrument sounds, the LFO is in use and its rate is
  /// not zero.
  std::optional<float> LivePhase() const;
  /// How strongly the LFO is drawn: fully while it modulates something, fainter while it modulates nothing, and
  /// faintest while its rate stands it still.
  float Activity() const;
  /// The same as taken at the last tick, as the display draws it.
  float ShownActivity() const { return shownActivity_ >= 0 ? shownActivity_ : Activity(); }
  /// The depth knob's value with what the routes add to it now, 0..1.
  float LiveDepth() const;
  void FollowPlayhead();
  bool NodeShown(int index) const;

  int lfo_;
  LfoUserShape user_;
  std::vector<kvlfo::Node> nodes_;
  std::vector<kvlfo::Node> readNodes_;  ///< the plug-in's breakpoints as last read, which `nodes_` may have replaced
  uint64_t readRevision_ = 0;           ///< the plug-in's count of shape edits, as read before them
  bool paintMode_ = false;
  uint32_t randomState_ = 0x9e3779b9u;
  /// The shape last seen. The plug-in puts the steps in place of a drawing, and the drawing back, on a switch.
  LfoShape lastShape_ = LfoShape::Sine;
  std::variant<Idle, Painting, DraggingNode, Bending, Stepping, Panning, SlidingGrid, DraggingDepth, DraggingCount>
      gesture_;
  LfoView view_;
  int grid_ = 0;
  bool gridOpen_ = false;
  struct ShapeEdit {
    UseCount::Use quiet;  ///< of the undo history, until the release
    LfoUserShape shape;
    std::vector<kvlfo::Node> nodes;
  };
  std::optional<ShapeEdit> shapeEdit_;
  bool pointerInside_ = false;
  int hovered_ = -1;
  std::optional<float> playhead_;  ///< The phase drawn, refreshed at most every frame of the pacer.
  float shownDepth_ = -1;
  bool shownUnipolar_ = false;
  float playGain_ = 1;  ///< The LFO's delay fade, which scales the playhead's height.
  LfoSmoothing shownSmoothing_;
  float shownActivity_ = -1;
  GLBackdrop backdrop_;
  struct SmoothedShape {
    int menu = -1;
    LfoSmoothing smoothing;
    LfoTable table{};
    std::vector<float> values;
  };
  mutable SmoothedShape cycle_;  ///< drawn again from, while its inputs stay
  /// The source routed to the LFO's rate, depth, phase or smoothing, drawn under its curve.
  SourcePicture picture_;
};

}  // namespace editor
