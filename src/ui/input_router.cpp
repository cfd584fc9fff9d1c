#include "ui/input_router.h"

#include "ui/scene.h"

namespace ui {
namespace {

constexpr float kDoubleClickReach = 4;

bool Types(const KeyEvent& event) {
  const bool prints = event.key >= Key::Space && event.key < Key::F1 && event.key != Key::Delete;
  return prints && event.mods.ctrl == event.mods.alt;
}

/// Raises a flag for its scope, and then puts back what it held.
class Raised {
 public:
  explicit Raised(bool& flag, bool raise = true) : flag_(flag), was_(std::exchange(flag, raise || flag)) {}
  ~Raised() { flag_ = was_; }
  Raised(const Raised&) = delete;
  Raised& operator=(const Raised&) = delete;

 private:
  bool& flag_;
  bool was_;
};

}  // namespace

void InputRouter::Track(Point pos, Modifiers mods) {
  mouse_.delta = buttonDown_ ? pos - mouse_.pos : Point();
  mouse_.pos = pos;
  mouse_.mods = mods;
  mouseInside_ = true;
}

void InputRouter::MouseDown(Point pos, Button button, Modifiers mods, std::optional<uint32_t> systemMs) {
  if (buttonDown_ && button != mouse_.button) return;
  ++actions_;
  CancelPress();  // the same button again: its release got lost
  Track(pos, mods);
  mouse_.button = button;
  mouse_.pressPos = pos;
  mouse_.pressSystemMs = systemMs;
  if (IsSecondOfPanelPress()) return UpdateHover(false);
  if (mouse_.IsLeft()) press_ = {nullptr, pos, scene_.NowMs(), systemMs};
  if (!scene_.TopPopup() && scene_.ControlAt(pos) != Focused()) SetFocus(nullptr);

  UpdateHover(false);
  Control* control = Hovered();
  if (!control || OpenHostMenu(*control)) return;
  BeginPress(*control);
  const MouseEvent event = mouse_;
  const ControlRef popup = scene_.TopPopup();  // empty once the pop-up is removed
  const bool onPopup = popup.Get() != nullptr;
  {
    const Raised handling(handlingPress_);
    IsSecondClick(*control) ? control->OnDoubleClick(event) : control->OnMouseDown(event);
  }
  if (std::exchange(passPressOn_, false)) return PassOn(pos, button, mods, systemMs);
  if (onPopup && (!popup || popup->IsHidden()) && mouse_.IsLeft()) panelPress_ = press_;
  YieldToPopup();
  UpdateCursor();
}

// The pop-up that took the press has let go of it unreleased, so it is begun afresh under the pointer. What lies there
// takes this press, and a second one is its own double click.
void InputRouter::PassOn(Point pos, Button button, Modifiers mods, std::optional<uint32_t> systemMs) {
  buttonDown_ = false;
  panelPress_.reset();
  pressed_ = {};
  pressGestures_.EndAll();
  MouseDown(pos, button, mods, systemMs);
}

bool InputRouter::OpenHostMenu(const Control& control) {
  if (!mouse_.IsRight() || control.HandlesRightClick()) return false;
  const int param = control.Param(std::clamp(control.ValueIndexAt(mouse_.pos), 0, control.ValueCount() - 1));
  if (param >= 0) scene_.Params().ShowHostMenu(param, mouse_.pos);
  return param >= 0;
}

bool InputRouter::IsSecondClick(Control& control) {
  const int64_t now = scene_.NowMs();
  const bool second = mouse_.IsLeft() && lastClick_.control.Get() == &control &&
                      MsSince(lastClick_, now) <= scene_.GetDesktop().DoubleClickMs() &&
                      Distance(mouse_.pos, lastClick_.pos) <= kDoubleClickReach;
  lastClick_ = mouse_.IsLeft() && !second ? Click{&control, mouse_.pos, now, mouse_.pressSystemMs} : Click{};
  return second;
}

// A press that opened or closed a pop-up or panel is noted only for the next press, which is its second or none.
bool InputRouter::IsSecondOfPanelPress() {
  const std::optional<Click> first = std::exchange(panelPress_, std::nullopt);
  const bool second = first && mouse_.IsLeft() &&
                      MsSince(*first, scene_.NowMs()) <= scene_.GetDesktop().DoubleClickMs() &&
                      Distance(mouse_.pos, first->pos) <= kDoubleClickReach;
  if (second) lastClick_ = {};
  return second;
}

void InputRouter::NotePanelPress() {
  if (handlingPress_ && mouse_.IsLeft()) panelPress_ = press_;
}

void InputRouter::NotePopupClosed() {
  const std::optional<uint32_t> systemMs = handlingPress_ ? mouse_.pressSystemMs : std::nullopt;
  popupClosed_ = Click{nullptr, mouse_.pos, scene_.NowMs(), systemMs};
}

bool InputRouter::PopupClosedWithinDoubleClick() const {
  if (!popupClosed_) return false;
  const Click& closed = *popupClosed_;
  const int64_t since = handlingPress_ ? MsSince(closed, scene_.NowMs()) : scene_.NowMs() - closed.timeMs;
  return since < scene_.GetDesktop().DoubleClickMs();
}

// By the system's times where both presses have one: a window that was slow to draw after the first press hands the
// second one over late, though the user pressed it in time.
int64_t InputRouter::MsSince(const Click& click, int64_t nowMs) const {
  if (click.systemMs && mouse_.pressSystemMs) return static_cast<uint32_t>(*mouse_.pressSystemMs - *click.systemMs);
  return nowMs - click.timeMs;
}

void InputRouter::BeginPress(Control& control) {
  buttonDown_ = true;
  pressed_ = &control;
  popupAtPress_ = scene_.TopPopup();
  control.FollowValues();
  control.ReadValues();
  for (int i = 0; i < control.ValueCount(); ++i) pressGestures_.Begin(scene_, control.Param(i));
}

void InputRouter::MouseMove(Point pos, Modifiers mods) {
  Track(pos, mods);
  if (!buttonDown_) return UpdateHover(true);
  // A locked pointer comes back to where it was pressed; a quick new grip there is no double click.
  if (Distance(pos, lastClick_.pos) > kDoubleClickReach) lastClick_ = {};
  if (pressed_ && mouse_.delta != Point()) pressed_->OnMouseDrag(MouseEvent(mouse_));
  YieldToPopup();
  UpdateCursor();
}

void InputRouter::MouseUp(Point pos, Button button, Modifiers mods) {
  if (!buttonDown_ || button != mouse_.button) return;
  Track(pos, mods);
  EndPress(false);
}

void InputRouter::CancelPress() {
  if (buttonDown_) EndPress(true);
}

void InputRouter::KeysLost() {
  if (scene_.onKeysLost) scene_.onKeysLost();
}

void InputRouter::EndPress(bool cancelled) {
  buttonDown_ = false;
  if (Control* control = Pressed()) {
    MouseEvent event = mouse_;
    event.cancelled = cancelled;
    const Raised handling(handlingPress_, !cancelled);
    control->OnMouseUp(event);
    control->FollowValues();
    control->ReadValues();
  }
  pressed_ = {};
  pressGestures_.EndAll();
  if (lockedAt_) {
    mouse_.pos = *std::exchange(lockedAt_, std::nullopt);
    scene_.GetDesktop().SetPointerLocked(false);
  }
  // As after a move: the control let go of may light another of its parts than the one pressed, or none.
  UpdateHover(true);
}

void InputRouter::YieldToPopup() {
  const Control* popup = scene_.TopPopup();
  if (popup && popup != popupAtPress_.Get()) CancelPress();
}

void InputRouter::LockPointer() {
  if (lockedAt_) return;
  lockedAt_ = mouse_.pos;
  scene_.GetDesktop().SetPointerLocked(true);
}

void InputRouter::MouseLeft() {
  mouseInside_ = false;
  UpdateHover(false);
}

void InputRouter::Refresh() {
  YieldToPopup();
  UpdateHover(false);
}

void InputRouter::MouseRemapped(Point pos) {
  // A press keeps the point it is dragged from; its release is placed anew anyway.
  if (!mouseInside_ || buttonDown_) return;
  mouse_.pos = pos;
  UpdateHover(false);
}

void InputRouter::UpdateHover(bool moved) {
  if (buttonDown_) return;
  Control* control = mouseInside_ ? scene_.ControlAt(mouse_.pos) : nullptr;
  const bool changed = control != Hovered();
  if (changed) SetHovered(control);
  if (hovered_ && (moved || changed)) hovered_->OnMouseOver(MouseEvent(mouse_));
  UpdateCursor();
}

void InputRouter::SetHovered(Control* control) {
  Control* previous = std::exchange(hovered_, control).Get();
  for (Control* affected : {previous, control})
    if (affected && affected->redrawsOnHover_) affected->SetDirty();
  if (previous) previous->OnMouseOut();
}

void InputRouter::UpdateCursor() {
  const Cursor cursor = lockedAt_ ? Cursor::Hidden : hovered_ ? hovered_->CursorAt(mouse_.pos) : Cursor::Arrow;
  if (std::exchange(cursor_, cursor) != cursor) scene_.GetDesktop().SetCursor(cursor);
}

void InputRouter::Wheel(const WheelEvent& event) {
  if (!buttonDown_) Track(event.pos, event.mods);
  Control* control = buttonDown_ ? Pressed() : scene_.ControlAt(event.pos);
  while (control && !control->OnWheel(event)) control = control->Parent();
  UpdateHover(true);
}

bool InputRouter::WantsKeyboard() const { return KeyPopup() || focused_; }

bool InputRouter::TypingTaken() const {
  const Control* popup = KeyPopup();
  const Control* focused = Focused();
  return (popup && popup->TakesTyping()) || (focused && focused->TakesTyping());
}

bool InputRouter::KeysHeldBack() const {
  const Control* popup = scene_.TopPopup();
  return popup && popup->HoldsKeysBack();
}

Control* InputRouter::KeyPopup() const {
  Control* popup = scene_.TopPopup();
  return popup && popup->TakesKeys() ? popup : nullptr;
}

void InputRouter::SetFocus(Control* control) {
  if (control == Focused()) return;
  if (Control* previous = std::exchange(focused_, control).Get()) {
    previous->SetDirty();
    previous->OnFocusLost();
  }
  if (control) control->SetDirty();
}

bool InputRouter::OfferKey(const KeyEvent& event, KeyHandler handler) {
  // A pop-up that takes no typing, as a menu, keeps the keys it uses; the others pass the controls under it and go to
  // the scene's own handler, so the computer-keyboard piano plays on and hears the releases of the keys held down.
  if (Control* popup = KeyPopup()) return (popup->*handler)(event) || TypingTaken();
  // One that takes only a few keys, as Escape, has them first wherever the pointer is: over another window, or with a
  // control beneath it holding the focus.
  Control* popup = scene_.TopPopup();
  if (popup && (popup->*handler)(event)) return true;
  if (popup && popup->HoldsKeysBack()) return false;
  Control* focused = Focused();
  if (focused && ((focused->*handler)(event) || (Types(event) && focused->TakesTyping()))) return true;
  UpdateHover(false);
  for (Control* control = Hovered(); control; control = control->Parent())
    if (control != focused && control != popup && (control->*handler)(event)) return true;
  return false;
}

bool InputRouter::KeyDown(const KeyEvent& event) {
  ++actions_;
  return OfferKey(event, &Control::OnKeyDown) || (scene_.onKeyDown && std::function(scene_.onKeyDown)(event));
}

bool InputRouter::KeyUp(const KeyEvent& event) {
  return OfferKey(event, &Control::OnKeyUp) || (scene_.onKeyUp && std::function(scene_.onKeyUp)(event));
}

void InputRouter::Text(std::string_view text) {
  const bool controlCharacter = text.empty() || static_cast<unsigned char>(text[0]) < ' ' || text[0] == '\x7F';
  Control* control = KeyPopup() ? KeyPopup() : Focused();
  if (control && !controlCharacter) control->OnText(text);
}

void InputRouter::Drop(std::span<const std::string> paths, Point pos) {
  ++actions_;
  Control* control = scene_.ControlAt(pos);
  if (control && !paths.empty()) control->OnDrop(paths, pos);
}

}  // namespace ui
