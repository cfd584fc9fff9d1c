#pragma once

#include "editor/modsources/shape_library.h"
#include "editor/widgets/widget.h"

namespace editor {

/// The shape library of one envelope or one LFO, which a page shows over the unit's editor: the drawings of a folder
/// as tiles; a click loads one into the unit and closes the panel, as do its close box and, for an LFO, the right
/// button. Opening it changes nothing of the sound; a shape loaded into an envelope puts the envelope in its drawn
/// mode. The "Folder" button picks the folder for every window of the process.
class ShapeLibraryPanel : public Widget {
 public:
  enum class Family { Envelope, Lfo };

  ShapeLibraryPanel(EditorContext& context, const ui::Rect& bounds, Family family, int unit);

  void OnVisibilityChanged(bool visible) override;
  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;
  bool OnWheel(const ui::WheelEvent& event) override;
  bool HandlesRightClick() const override { return true; }

  const ShapePanelState& State() const { return state_; }
  ShapeGrid Grid() const;

 private:
  std::string& Folder() const;
  std::string PreferredFolder() const;
  void List();
  void ChooseFolder();
  /// Loads entry `entry` into the unit; false when its file can no longer be read.
  bool LoadEntry(int entry);
  void Close();

  Family family_;
  int unit_;
  ShapePanelState state_;
};

}  // namespace editor
