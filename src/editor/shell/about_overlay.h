#pragma once

#include "editor/shell/modal_overlays.h"

/// The product's name, version and build, and the components it is built with and their licences. Any click closes it.
class AboutOverlay final : public ModalOverlay {
 public:
  AboutOverlay(editor::EditorContext& context, const ui::Rect& bounds, ModalOverlays& overlays)
      : ModalOverlay(context, bounds, overlays) {}

  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent&) override { Close(); }

  /// The centred panel.
  ui::Rect PanelRect() const override { return ui::Rect::Around(Bounds().Centre(), 540, 468); }
};
