#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "editor/modsources/env_curve_source.h"
#include "editor/modsources/env_geometry.h"
#include "editor/modsources/source_picture.h"
#include "editor/passes/gl_backdrop.h"
#include "editor/widgets/widget.h"
#include "model/routes/mod_sources.h"
#include "model/shapes/envelope_curves.h"
#include "model/shapes/envelope_nodes.h"

namespace editor {

/// The parameters of one of the six envelopes, in the order an editor binds them as its values.
struct EnvelopeBinding {
  enum Value { Delay, Attack, Hold, Decay, Sustain, Release, AttackCurve, DecayCurve, ReleaseCurve, Mode, kValueCount };
  static constexpr int kStageCount = Release + 1;
  std::array<ParamId, kValueCount> ids;

  static EnvelopeBinding Of(int envelope);
};

/// Where the stages of a delay-attack-hold-decay-sustain-release envelope lie in its plot: each stage as wide as the
/// logarithm of its time, across the zoomed width (`DahdsrLayout`). Three handles move the attack's peak, the decay's
/// end with the sustain level and the release's end; the curve of each of those stages is dragged by its grip.
struct EnvelopeGeometry {
  static constexpr float kHandleReach = 12, kHandleMargin = 5.5f;

  ui::Rect area;
  float zoom = 1, scroll = 0;
  DahdsrShape shape;
  DahdsrLayout layout = ComputeDahdsrLayout(shape);

  float ZoomedWidth() const { return area.Width() * zoom; }
  float X(float position) const { return area.left - ZoomedWidth() * scroll + ZoomedWidth() * position; }
  float LevelY(double level) const { return area.bottom - static_cast<float>(level) * area.Height(); }
  /// Start, delay end, attack end (the peak), hold end, decay end, sustain end, release end.
  std::array<ui::Point, 7> Corners() const;

  enum class Node { None, Attack, Decay, Release };
  Node NodeAt(ui::Point pos) const;
  /// The stage whose curve a press at `x` bends; its curve grip lies half way along it.
  enum class Curve { None = -1, Attack, Decay, Release };
  Curve CurveZoneAt(float x) const;
  ui::Point CurveHandle(Curve curve) const;
  /// The stage time in milliseconds of a stage `pixels` wide.
  float TimeOfWidth(float pixels) const;
  double SustainAt(float y) const;
};

/// The envelope editor. In the envelope's "DAHDSR" mode it shows the outline of its parameters; dragging a corner
/// changes that stage's time, and the decay corner also the sustain level; a stage's grip bends its curve, and a double
/// click on the stage makes it straight or bends it. In the "MultiPoint" mode it edits the drawn shape: a click adds a
/// node and drags it, Alt-click deletes one, Shift-click steps its stage letter, a segment's midpoint bends it, a
/// double click makes a node the sustain node, the top strip's handles move the loop, and the right button opens the
/// shape's menu. The wheel zooms, Shift and the wheel or Alt and a drag scroll. The page shows the envelope's shape
/// library, a panel of its own, over it.
class EnvelopeEditor : public Widget {
 public:
  EnvelopeEditor(EditorContext& context, const ui::Rect& bounds, int envelope);

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  bool Prepare(ui::Canvas& canvas) const override;
  void OnVisibilityChanged(bool visible) override;
  void OnValueChanged(int) override { SetDirty(); }
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnDoubleClick(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;
  bool OnWheel(const ui::WheelEvent& event) override;
  bool HandlesRightClick() const override { return true; }
  ui::Cursor CursorAt(ui::Point pos) const override;
  /// The stage time of the corner under the pointer, in the parameter form; none elsewhere.
  int ValueIndexAt(ui::Point pos) const override;

  EnvelopeGeometry Geometry() const;
  int Envelope() const { return envelope_; }
  bool IsMultiPoint() const;
  MultiPointPlot Plot() const;
  const EnvNodeList& Nodes() const { return nodes_; }
  /// The source whose published shape is drawn under the outline; Off for none.
  ModSourceId OverlaySource() const { return overlay_.Source(); }
  /// Where the playhead is drawn, while a voice plays.
  std::optional<ui::Point> ShownPlayhead() const { return playhead_; }
  /// The playhead's trail as drawn, newest first.
  std::vector<ui::Point> ShownTrail() const;

 private:
  struct Idle {};
  struct Dragging {
    EnvelopeGeometry::Node node;
    float startX, startY, handleX;
    float timeScale;  ///< Held still while the handle moves.
    bool moved = false;
    bool timed = false;  ///< Moved sideways past the dead zone: the stage's time follows the pointer.
  };
  struct CurveDrag {
    EnvelopeGeometry::Curve curve;
    float startY;
    double startValue;
  };
  struct NodeDrag {
    int node;
  };
  struct SegmentDrag {
    int node;
    float startY, startCurve;
  };
  struct LoopDrag {
    MultiPointPlot::LoopHandle handle;
  };
  struct Pan {
    float startX, startScroll;
  };
  using Gesture = std::variant<Idle, Dragging, CurveDrag, NodeDrag, SegmentDrag, LoopDrag, Pan>;

  /// Where the voice that the engine follows is in the drawn shape; none while no voice plays.
  std::optional<ui::Point> Playhead() const;
  void FollowShape();
  void FollowPlayhead();
  /// The draws that a due step of the playhead stands for, from the last step's time, which it then becomes.
  int PlayheadDrawsNow();
  /// The columns that the playhead's marker and its trail cover; left past right while none is drawn.
  std::pair<float, float> PlayheadColumns() const;
  void MarkCurveColumns(std::pair<float, float> columns);
  void MultiPointDown(const ui::MouseEvent& event);
  void MultiPointDrag(const ui::MouseEvent& event);
  void OpenMultiPointMenu(ui::Point pos, int node);
  void OpenStageMenu(ui::Point pos);
  void DahdsrDown(const ui::MouseEvent& event);
  void DahdsrDrag(const ui::MouseEvent& event);
  std::optional<ui::Point> DahdsrPlayhead(const EnvelopeGeometry& g) const;
  /// Follows whether a looping voice is inside a repetition, from the stages it passes.
  void FollowLoopLatch();
  void ApplyCommand(const std::function<void(EnvNodeList&)>& command);
  /// Hands the edited nodes to the instrument; the undo step follows when the gesture ends.
  void Store();
  void RecordUndo();
  /// The playhead's marker over its fading trail.
  void DrawPlayhead(ui::Canvas& canvas, ui::Color colour) const;
  /// The shaded panel with its grid, which thickens as the view zooms in.
  void DrawBackdrop(ui::Canvas& canvas, float zoom) const;
  void DrawMultiPoint(ui::Canvas& canvas) const;
  void DrawDahdsr(ui::Canvas& canvas) const;

  Gesture gesture_;
  int envelope_;
  EnvelopeGeometry::Node hover_ = EnvelopeGeometry::Node::None;
  EnvNodeList nodes_;
  /// The instrument's shape as the nodes last followed or stored it.
  MultiPointEnvData followed_;
  float zoom_ = 1, scroll_ = 0;
  bool edited_ = false;
  /// The latest playhead positions, newest first, in plot coordinates.
  std::array<ui::Point, 32> trail_{};
  int trailHead_ = 0, trailCount_ = 0;
  int64_t lastPlayheadMs_ = -1;  ///< Of the trail's last step; below 0 while it rests.
  std::optional<ui::Point> playhead_;
  /// The outline's playhead is drawn in the shown loop repetition, which the voice is now in.
  bool playheadLatched_ = false;
  int lastLiveStage_ = -1;
  /// The first source routed to one of this envelope's stages, drawn under its outline.
  SourcePicture overlay_;
  GLBackdrop backdrop_;
  uint32_t shapeChanges_ = 0;  ///< Of the envelope's published table, as last drawn.
  /// The envelope with its modulation as taken when its table last changed, which marks the outline: what it draws, so
  /// that a repaint of a neighbour draws it as the window shows it. None without a table to follow.
  std::optional<EnvelopeNow> shownEnvelope_;
};

}  // namespace editor
