#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "editor/modsources/env_geometry.h"
#include "editor/modsources/shape_library.h"
#include "editor/widgets/widget.h"
#include "model/routes/mod_sources.h"
#include "model/shapes/envelope_nodes.h"

namespace editor {

/// The parameters of one of the six envelopes, in the order an editor binds them as its values.
struct EnvelopeBinding {
  enum Value { Delay, Attack, Hold, Decay, Sustain, Release, kValueCount };
  std::array<ParamId, kValueCount> ids;

  static EnvelopeBinding Of(int envelope);
};

/// Where the stages of a delay-attack-hold-decay-sustain-release envelope lie in a plot. Each timed stage owns a
/// fifth of the width, of which its normalized time fills a share; the sustain holds the last fifth.
struct EnvelopeGeometry {
  static constexpr int kColumns = 6;

  ui::Rect area;
  /// Normalized values, by `EnvelopeBinding::Value`.
  std::array<double, EnvelopeBinding::kValueCount> values{};

  float Column() const { return area.Width() / kColumns; }
  float LevelY(double level) const { return area.bottom - static_cast<float>(level) * area.Height(); }
  /// The corners of the outline, start to end: start, end of delay, peak, end of hold, sustain start, sustain
  /// end, silence.
  std::array<ui::Point, 7> Corners() const;

  /// A node that the pointer drags, and the values it moves.
  enum class Node { None, Delay, Attack, Hold, Decay, Release };
  Node NodeAt(ui::Point pos, float reach) const;
  /// The stage time of a node when the pointer lies at `x`, and for the decay node the sustain at `y`.
  double TimeAt(Node node, float x) const;
  double SustainAt(float y) const;
};

/// The buttons in the editor's header strip, right to left.
struct EnvHeaderButtons {
  enum Button { None = -1, Shapes, Load, Save, kCount };
  static ui::Rect Of(const ui::Rect& bounds, Button button);
  static Button At(const ui::Rect& bounds, ui::Point pos);
};

/// The envelope editor. In the envelope's "DAHDSR" mode it shows the outline of its parameters; dragging a corner
/// changes that stage's time, and the decay corner also the sustain level, and a double click on a corner resets what
/// it moves. In the "MultiPoint" mode it edits the drawn shape: a click adds a node and drags it, Alt-click deletes
/// one, Shift-click steps its stage letter, a segment's midpoint bends it, a double click makes a node the sustain
/// node, the top strip's handles move the loop, and the right button opens the shape's menu. The wheel zooms, Shift
/// and the wheel or Alt and a drag scroll. The shape library opens over it in the drawn mode only. Its header holds
/// the buttons that open the library and load and save the drawn shape as a file.
class EnvelopeEditor : public Widget {
 public:
  EnvelopeEditor(EditorContext& context, const ui::Rect& bounds, int envelope);

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  void OnValueChanged(int) override { SetDirty(); }
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnDoubleClick(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;
  bool OnWheel(const ui::WheelEvent& event) override;
  bool HandlesRightClick() const override { return IsMultiPoint(); }
  ui::Cursor CursorAt(ui::Point pos) const override;

  EnvelopeGeometry Geometry() const;
  int Envelope() const { return envelope_; }
  bool IsMultiPoint() const;
  MultiPointPlot Plot() const;
  const EnvNodeList& Nodes() const { return nodes_; }
  /// The source whose published shape is drawn under the outline; Off for none.
  ModSourceId OverlaySource() const { return overlaySource_; }

  /// Switches the envelope to its drawn mode and lists the shapes of the chosen folder over the editor.
  void ShowShapeLibrary();
  bool ShapeLibraryOpen() const { return panel_.open; }

 private:
  struct Idle {};
  struct Dragging {
    EnvelopeGeometry::Node node;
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
  using Gesture = std::variant<Idle, Dragging, NodeDrag, SegmentDrag, LoopDrag, Pan>;

  /// Where the voice that the engine follows is in the drawn shape; none while no voice plays.
  std::optional<ui::Point> Playhead() const;
  void FollowShape();
  void FollowPlayhead();
  void MultiPointDown(const ui::MouseEvent& event);
  void MultiPointDrag(const ui::MouseEvent& event);
  void OpenMultiPointMenu(ui::Point pos, int node);
  void ApplyCommand(const std::function<void(EnvNodeList&)>& command);
  /// Hands the edited nodes to the instrument; the undo step follows when the gesture ends.
  void Store();
  void RecordUndo();
  void ReloadShapes(const std::string& folder);
  void ChooseShapeFolder();
  void ShapePanelDown(ui::Point pos);
  void PressHeaderButton(EnvHeaderButtons::Button button);
  void LoadShapeFile();
  void SaveShapeFile();
  void FollowOverlay();
  void DrawOverlay(ui::Canvas& canvas, const ui::Rect& area, float from, float to) const;
  void DrawHeader(ui::Canvas& canvas) const;
  void DrawMultiPoint(ui::Canvas& canvas) const;
  void DrawDahdsr(ui::Canvas& canvas) const;

  Gesture gesture_;
  int envelope_;
  EnvelopeGeometry::Node hover_ = EnvelopeGeometry::Node::None;
  EnvHeaderButtons::Button hoverButton_ = EnvHeaderButtons::None;
  EnvNodeList nodes_;
  float zoom_ = 1, scroll_ = 0;
  bool edited_ = false;
  ShapePanelState panel_;
  /// The latest playhead positions, newest first, in plot coordinates.
  std::array<ui::Point, 32> trail_{};
  int trailHead_ = 0, trailCount_ = 0;
  std::optional<ui::Point> playhead_;
  /// The first source routed to one of this envelope's stages, drawn under its outline; Off for none.
  ModSourceId overlaySource_ = ModSourceId::Off;
  uint32_t routeRevision_ = UINT32_MAX, overlayChanges_ = 0;
};

}  // namespace editor
