#pragma once

#include "ui/control.h"

/// How many overlays that cover the editor are open in one window. Animated displays pause beneath them.
class ModalOverlays {
 public:
  bool IsOpen() const { return open_ > 0; }
  void Register() { ++open_; }
  void Unregister() {
    if (open_ > 0) --open_;
  }

 private:
  int open_ = 0;
};

/// An overlay over the whole editor, hidden until it is toggled, and counted as open while it shows.
class ModalOverlay : public ui::Control {
 public:
  ModalOverlay(const ui::Rect& bounds, ModalOverlays& overlays) : Control(bounds), overlays_(overlays) {
    SetHidden(true);
  }
  ~ModalOverlay() override { SetRegistered(false); }

  bool IsShown() const { return shown_; }
  void Toggle() { shown_ ? Close() : Show(); }
  void Show();
  /// Everything beneath repaints.
  void Close();
  void OnDetached() override { SetRegistered(false); }

 private:
  void SetRegistered(bool registered);

  ModalOverlays& overlays_;
  bool shown_ = false, registered_ = false;
};
