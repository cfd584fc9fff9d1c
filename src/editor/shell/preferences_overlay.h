#pragma once

#include "editor/shell/modal_overlays.h"

class Preferences;

/// The default folders of the library, each with a button that picks another, and the editor's theme.
class PreferencesOverlay final : public ModalOverlay {
 public:
  static constexpr int kFolderRows = 11;

  PreferencesOverlay(editor::EditorContext& context, const ui::Rect& bounds, ModalOverlays& overlays,
                     Preferences& preferences);

  ui::Rect PanelRect() const override { return ui::Rect::Around(Bounds().Centre(), 700, 726); }
  ui::Rect BrowseRect(int row) const;
  ui::Rect ThemeRect() const;
  ui::Rect CloseRect() const;
  /// Asks for another folder for a row.
  void Browse(int row);

  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;

 private:
  float RowTop(int row) const;
  int RowAt(ui::Point pos) const;

  Preferences& preferences_;
  int hoveredRow_ = -1;
  bool themeHovered_ = false;
};
