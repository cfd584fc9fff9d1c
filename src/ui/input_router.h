#pragma once

#include <cstdint>
#include <optional>

#include "ui/control.h"
#include "ui/gestures.h"

namespace ui {

/// Takes a scene's raw input to its controls, and knows which of them is hovered, pressed and focused.
class InputRouter {
 public:
  explicit InputRouter(Scene& scene) : scene_(scene) {}

  // From the window or a test. Positions are the scene's.
  /// `systemMs` is when the press happened, as `MouseEvent::pressSystemMs`.
  void MouseDown(Point pos, Button button, Modifiers mods, std::optional<uint32_t> systemMs = std::nullopt);
  void MouseMove(Point pos, Modifiers mods);
  void MouseUp(Point pos, Button button, Modifiers mods);
  void MouseLeft();
  void Wheel(const WheelEvent& event);
  /// False when the key is the host's.
  bool KeyDown(const KeyEvent& event);
  bool KeyUp(const KeyEvent& event);
  void Text(std::string_view text);
  void Drop(std::span<const std::string> paths, Point pos);
  /// Ends a press whose release will not come.
  void CancelPress();
  /// The window lost the keyboard: no key that is down now will be seen to go up.
  void KeysLost();
  /// The next press is a first click, however soon it comes.
  void ForgetLastClick() {
    lastClick_ = {};
    panelPress_.reset();
  }
  /// Once a frame: controls may have moved, appeared or gone under a resting mouse.
  void Refresh();
  /// The window took another scale under a resting mouse, which now lies over `pos` of the scene.
  void MouseRemapped(Point pos);

  Control* Hovered() const { return hovered_.Get(); }
  Control* Pressed() const { return pressed_.Get(); }
  Control* Focused() const { return focused_.Get(); }
  /// Raised by every press, key and drop: what the user did since a moment can be told by it.
  uint64_t Actions() const { return actions_; }
  /// Where the mouse was last seen.
  Point MousePos() const { return mouse_.pos; }
  /// A pop-up that takes keys is open or a control has the focus, so the host should keep its hands off the keys.
  bool WantsKeyboard() const;
  /// A pop-up or the control with the focus takes typing: what is typed is its own.
  bool TypingTaken() const;
  /// A pop-up that takes keys is open: only the keys that it leaves reach the scene's handler, none its controls.
  bool KeyPopupOpen() const { return KeyPopup() != nullptr; }
  /// A pop-up is open that holds back from the scene's shortcuts what it leaves: a menu, a message box or a list.
  bool KeysHeldBack() const;

  void SetFocus(Control* control);
  void LockPointer();
  /// From a pop-up that closes on a press outside it: once it has gone, the press goes to what lay beneath it.
  void PassPressOn() { passPressOn_ = true; }
  /// From a control whose press, or its release, opened or closed a panel: the second press of that double click would
  /// land on what the first laid over or bared, so it goes to nobody. A press that closes a pop-up of the scene counts
  /// without this. Outside the handling of a press it does nothing.
  void NotePanelPress();
  /// A pop-up went away: one of the scene's pop-ups, or a panel that lies over the controls as one does, however it
  /// closed. The press that closed it may be the first of a double click whose second lands on a control beneath.
  void NotePopupClosed();
  /// Whether a pop-up went away less than the system's double-click time before the press now handled (or now, outside
  /// the handling of a press).
  bool PopupClosedWithinDoubleClick() const;

 private:
  struct Click {
    ControlRef control;
    Point pos;
    int64_t timeMs = 0;  // the scene's clock when it was handled
    std::optional<uint32_t> systemMs;
  };
  using KeyHandler = bool (Control::*)(const KeyEvent&);

  void Track(Point pos, Modifiers mods);
  /// The top pop-up, unless it leaves the keys to the scene.
  Control* KeyPopup() const;
  void BeginPress(Control& control);
  void PassOn(Point pos, Button button, Modifiers mods, std::optional<uint32_t> systemMs);
  void EndPress(bool cancelled);
  void YieldToPopup();
  bool IsSecondClick(Control& control);
  bool IsSecondOfPanelPress();
  int64_t MsSince(const Click& click, int64_t nowMs) const;
  bool OpenHostMenu(const Control& control);
  void UpdateHover(bool moved);
  void SetHovered(Control* control);
  void UpdateCursor();
  bool OfferKey(const KeyEvent& event, KeyHandler handler);

  Scene& scene_;
  MouseEvent mouse_;
  bool mouseInside_ = false;
  bool buttonDown_ = false;
  bool passPressOn_ = false;
  bool handlingPress_ = false;
  uint64_t actions_ = 0;
  std::optional<Point> lockedAt_;
  ControlRef hovered_, pressed_, focused_;
  ControlRef popupAtPress_;
  GestureSet pressGestures_;
  Click lastClick_;
  Click press_;                       // the latest left press
  std::optional<Click> panelPress_;   // the left press that opened or closed a pop-up or panel
  std::optional<Click> popupClosed_;  // when a pop-up last went away
  Cursor cursor_ = Cursor::Arrow;
};

}  // namespace ui
