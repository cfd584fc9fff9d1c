#pragma once

#include <optional>
#include <set>

#include "editor/widgets/widget.h"

/// The overlays that cover the editor in one window while they are open. Animated displays pause beneath them.
class ModalOverlays {
 public:
  bool IsOpen() const { return !tops_.empty(); }
  size_t OpenCount() const { return tops_.size(); }
  /// The top edge below which the open overlays hide the editor; none while none is open.
  std::optional<float> LowestTop() const { return IsOpen() ? std::optional(*tops_.begin()) : std::nullopt; }
  void Register(float top) { tops_.insert(top); }
  void Unregister(float top) {
    if (const auto found = tops_.find(top); found != tops_.end()) tops_.erase(found);
  }

 private:
  std::multiset<float> tops_;
};

/// An overlay over the editor, hidden until it is toggled, and counted as open while it shows.
class ModalOverlay : public editor::Widget {
 public:
  ModalOverlay(editor::EditorContext& context, const ui::Rect& bounds, ModalOverlays& overlays)
      : Widget(context, bounds), overlays_(overlays) {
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
  float registeredTop_ = 0;
};
