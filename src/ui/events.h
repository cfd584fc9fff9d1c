#pragma once

#include <cstdint>
#include <optional>

#include "platform/pointer_shape.h"
#include "ui/geometry.h"

namespace ui {

using Cursor = platform::PointerShape;

struct Modifiers {
  bool shift = false, ctrl = false, alt = false;
};

inline constexpr Modifiers kShift{.shift = true}, kCtrl{.ctrl = true}, kAlt{.alt = true};

enum class Button { Left, Right, Middle };

struct MouseEvent {
  Point pos;
  Modifiers mods;
  // From the press to the release:
  Button button = Button::Left;
  Point pressPos;
  Point delta;             // since the previous event
  bool cancelled = false;  // the press ends without a release: a pop-up opened, or the window lost the pointer
  /// When the press happened by the system's clock of input, in milliseconds, which wraps around; none when the
  /// source gives no time. It may be well before the press is handled, on a busy machine.
  std::optional<uint32_t> pressSystemMs;

  bool IsLeft() const { return button == Button::Left; }
  bool IsRight() const { return button == Button::Right; }
  Point FromPress() const { return pos - pressPos; }
};

struct WheelEvent {
  Point pos;
  Modifiers mods;
  float delta = 0;     // notches, positive away from the user; fractions from a touchpad
  float sideways = 0;  // positive to the right
};

/// A key that prints has the value of its character without Shift, such as `Key('z')`.
enum class Key : char32_t {
  Backspace = 0x08,
  Tab = 0x09,
  Enter = 0x0D,
  Escape = 0x1B,
  Space = 0x20,
  Delete = 0x7F,
  F1 = 0xE000,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Left,
  Up,
  Right,
  Down,
  PageUp,
  PageDown,
  Home,
  End,
  Insert,
  ShiftLeft,
  ShiftRight,
  CtrlLeft,
  CtrlRight,
};

struct KeyEvent {
  Key key{};
  Modifiers mods;

  /// Ctrl with this lower-case character. Ctrl with Alt is how some keyboards type signs, and does not count.
  bool IsCtrl(char character) const { return mods.ctrl && !mods.alt && key == Key(character); }
};

}  // namespace ui
