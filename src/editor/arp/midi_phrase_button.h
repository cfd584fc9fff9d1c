#pragma once

#include "ui/control.h"

namespace editor {

class EditorContext;

/// "MIDI": the last phrase played as a MIDI file. Dragging it out drops a fresh file into a host's track; a click
/// saves one where the user chooses.
class MidiPhraseButton : public ui::Control {
 public:
  /// A press that moves this far, across and down added up, becomes a drag.
  static constexpr float kDragDistance = 6;

  explicit MidiPhraseButton(EditorContext& context);

  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;

 private:
  void DragOut();
  void SaveAs();

  EditorContext& context_;
  bool dragStarted_ = false;
};

/// The name the user chose, with ".mid" unless it already ends in ".mid" or ".MID".
std::string WithMidiExtension(std::string path);

}  // namespace editor
