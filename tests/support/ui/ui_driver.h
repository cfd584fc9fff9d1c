#pragma once

#include "support/ui/fake_desktop.h"
#include "ui/dialogs/menu.h"
#include "ui/dialogs/message.h"
#include "ui/scene.h"
#include "ui/window.h"

namespace test {

/// Plays the user, the clock and the desktop for a scene, which outlives it. Every action ends with a frame. Only
/// screenshots need a display. A step that cannot be carried out fails the test.
class UiDriver {
 public:
  static constexpr int kFrameMs = 16;

  explicit UiDriver(ui::Scene& scene);
  ~UiDriver();

  /// Moves the clock on and ticks the scene.
  void Frame(int elapsedMs = kFrameMs);
  void Wait(int milliseconds);
  /// Moves the clock on without ticking: for a real window, which ticks the scene as it is pumped.
  void MoveClock(int milliseconds) { *nowMs_ += milliseconds; }
  /// Whether anything has asked to be redrawn since the last call or screenshot.
  bool TakeRepaint();
  /// Whether a control has asked to be drawn again inside `control` since then (the scene's own marks, such as the
  /// whole window's, left out).
  bool Marked(const ui::Control& control) const;
  /// The area, in the scene's square units, that the controls and the scene have marked since the last screenshot
  /// (overlapping marks counted each time).
  float MarkedArea() const;

  void MoveTo(ui::Point pos, ui::Modifiers mods = {});
  /// Never counts as the second half of a double click.
  void Press(ui::Point pos, ui::Modifiers mods = {}, ui::Button button = ui::Button::Left);
  void Release(ui::Modifiers mods = {});
  void Click(ui::Point pos, ui::Modifiers mods = {}, ui::Button button = ui::Button::Left);
  void Click(const ui::Control& control, ui::Modifiers mods = {}) { Click(control.Bounds().Centre(), mods); }
  void RightClick(ui::Point pos) { Click(pos, {}, ui::Button::Right); }
  void DoubleClick(ui::Point pos, ui::Modifiers mods = {});
  /// Presses, moves in a few steps and releases.
  void Drag(ui::Point from, ui::Point to, ui::Modifiers mods = {}, ui::Button button = ui::Button::Left);
  void Wheel(ui::Point pos, float notches, ui::Modifiers mods = {});
  void Drop(const std::vector<std::string>& paths, ui::Point pos);

  /// Down and up. False when the key went to the host.
  bool PressKey(ui::Key key, ui::Modifiers mods = {});
  /// Key and text events for each character.
  void Type(std::string_view text);

  /// The menu that is open, or null.
  const ui::Menu* OpenMenu() const;
  /// Clicks through the open menu by the texts of its entries, such as `{"Gain", "+3 dB"}`.
  void ChooseMenuItem(const std::vector<std::string>& path);
  /// The text of the message box that is open, or an empty one.
  std::string MessageText() const;
  void AnswerMessage(ui::Answer answer);
  /// What the open chooser was asked for.
  std::optional<platform::ChooserRequest> OpenChooser() const;
  void ChoosePath(const std::string& path) { AnswerChooser({.accepted = true, .path = path}); }
  void ChooseColor(ui::Color color) { AnswerChooser({.accepted = true, .rgb = color.ToHex()}); }
  void CancelChooser() { AnswerChooser({}); }

  /// The scene at its draw scale. As in a real window, only what is dirty is repainted.
  ui::Image Screenshot();
  /// Takes a screenshot. When OSTRALUNE_SCREENSHOTS names a folder, also saves it there as `name`.png.
  ui::Image Screenshot(const std::string& name);
  /// How many pixels of `area` (in the scene's units) differ by more than `levels` in a channel between the scene as
  /// its marks since the last screenshot repaint it and the scene drawn whole, which it is then. A repaint of part of
  /// the window may round an edge a level or two otherwise than the whole one; a part left stale differs over many.
  int PixelsOffDrawnWhole(const ui::Rect& area, int levels = 4);
  /// How many pixels of `area` differ by more than `levels` in a channel between `before`, an earlier screenshot, and
  /// the scene as its marks repaint it now: what a control shows, not only that it shows what it would draw.
  int PixelsOffFrom(const ui::Image& before, const ui::Rect& area, int levels = 4);

  FakeDesktop desktop;

 private:
  void AnswerChooser(const platform::ChooserResult& result);

  ui::Scene& scene_;
  std::shared_ptr<int64_t> nowMs_;
  ui::Point pointer_;
  ui::Button button_ = ui::Button::Left;
  std::unique_ptr<ui::Window> window_;
};

/// Opens a real window on the scene and pumps it until the system has shown its first picture, which on a loaded
/// machine comes many frames later: what a test does after comes after it, as a user's hand does. Null, with the test
/// failed, where no window opens or none is shown within 20 seconds.
std::unique_ptr<ui::Window> OpenShownWindow(ui::Scene& scene);

}  // namespace test
