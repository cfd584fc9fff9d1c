#pragma once

#include <array>
#include <variant>

#include "editor/widgets/widget.h"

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

/// The envelope editor: its outline from the envelope's parameters; dragging a corner changes that stage's time,
/// and the decay corner also the sustain level. A double click on a corner resets what it moves.
class EnvelopeEditor : public Widget {
 public:
  EnvelopeEditor(EditorContext& context, const ui::Rect& bounds, int envelope);

  void Draw(ui::Canvas& canvas) const override;
  void OnValueChanged(int) override { SetDirty(); }
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnDoubleClick(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;
  ui::Cursor CursorAt(ui::Point pos) const override;

  EnvelopeGeometry Geometry() const;
  int Envelope() const { return envelope_; }

 private:
  struct Idle {};
  struct Dragging {
    EnvelopeGeometry::Node node;
  };
  std::variant<Idle, Dragging> gesture_;
  int envelope_;
  EnvelopeGeometry::Node hover_ = EnvelopeGeometry::Node::None;
};

}  // namespace editor
