#pragma once

#include <functional>
#include <vector>

#include "editor/widgets/widget.h"

/// The overlays that cover the editor in one window while they are open. Animated displays pause beneath them.
class ModalOverlays {
 public:
  /// The areas of the window that an open overlay hides, asked afresh each time: its panels may change size.
  using CoveredAreas = std::function<std::vector<ui::Rect>()>;

  bool IsOpen() const { return !open_.empty(); }
  size_t OpenCount() const { return open_.size(); }
  /// Whether `area` lies wholly under what the open overlays hide.
  bool Covers(const ui::Rect& area) const;
  /// `overlay` names the entry; registering it again replaces its areas.
  void Register(const void* overlay, CoveredAreas areas);
  void Unregister(const void* overlay);

 private:
  struct Open {
    const void* overlay;
    CoveredAreas areas;
  };
  std::vector<Open> open_;
};

/// Whether `area` lies wholly inside the union of `covers`; an empty area never does.
bool LiesWithin(const ui::Rect& area, const std::vector<ui::Rect>& covers);

/// An overlay over the editor, hidden until it is toggled, and counted as open while it shows. It hides what lies
/// within its bounds, and while it shows it holds the keyboard's focus: nothing beneath takes a key, and what it leaves
/// goes to the editor's own handler, where only the computer keyboard plays. The focus goes back as it closes.
/// It shades its bounds and draws a panel over them: the window keeps what it shades, and what changes beneath the
/// panel does not reach the screen.
class ModalOverlay : public editor::Widget {
 public:
  ModalOverlay(editor::EditorContext& context, const ui::Rect& bounds, ModalOverlays& overlays)
      : Widget(context, bounds), overlays_(overlays) {
    SetCoversBeneath(true);
    SetHidden(true);
  }
  ~ModalOverlay() override { SetRegistered(false); }

  /// The centred panel, drawn by `DrawOverlayPanel`.
  virtual ui::Rect PanelRect() const = 0;
  ui::Rect OpaqueArea() const override;
  ui::Rect KeptArea() const override { return Bounds(); }

  bool IsShown() const { return shown_; }
  void Toggle() { shown_ ? Close() : Show(); }
  void Show();
  /// Everything beneath repaints.
  void Close();
  void OnDetached() override { SetRegistered(false); }
  /// Escape closes it, as a click does.
  bool OnKeyDown(const ui::KeyEvent& event) override;
  bool TakesTyping() const override { return false; }

 private:
  void SetRegistered(bool registered);

  ModalOverlays& overlays_;
  bool shown_ = false, registered_ = false;
  ui::ControlRef focusBefore_;
};
