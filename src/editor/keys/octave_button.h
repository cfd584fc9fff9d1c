#pragma once

#include "editor/widgets/widget.h"

class MiniKeys;

/// Moves the on-screen keyboard's keys an octave down or up. Only a range narrower than the full one can move.
class OctaveButton final : public editor::Widget {
 public:
  OctaveButton(editor::EditorContext& context, MiniKeys& keys, int direction);

  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent&) override { SetDirty(); }

 private:
  static constexpr int kKeysPerOctave = 12;
  MiniKeys& keys_;
  const int direction_;
};
