#include "editor/shell/modal_overlays.h"

#include "ui/scene.h"

void ModalOverlay::Show() {
  shown_ = true;
  SetHidden(false);
  SetRegistered(true);
  SetDirty();
}

void ModalOverlay::Close() {
  shown_ = false;
  SetHidden(true);
  SetRegistered(false);
  if (IsAttached()) GetScene().InvalidateAll();
}

void ModalOverlay::SetRegistered(bool registered) {
  if (registered_ == registered) return;
  registered_ = registered;
  if (registered)
    overlays_.Register(registeredTop_ = Bounds().top);
  else
    overlays_.Unregister(registeredTop_);
}
