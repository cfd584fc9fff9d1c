#pragma once

#include "editor/widgets/widget.h"

/// An oscillator's octave: two arrows that move its pitch parameter by 12 semitones, and the octave between them.
class OctaveBox final : public editor::Widget {
 public:
  static constexpr int kSemitonesPerOctave = 12;

  OctaveBox(editor::EditorContext& context, const ui::Rect& bounds, int pitchParam);

  /// The rectangle that the arrows share: the upper half raises, the lower half lowers.
  ui::Rect ArrowArea() const;
  /// +1 over the upper arrow, -1 over the lower one, 0 elsewhere.
  int ArrowAt(float y) const;
  /// Moves the pitch by whole octaves within its range.
  void Shift(int octaves);

  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;
  bool HandlesRightClick() const override { return true; }

 private:
  int Pitch() const;
  void DrawArrow(ui::Canvas& canvas, int arrow, bool enabled) const;

  int hoverArrow_ = 0;
};
