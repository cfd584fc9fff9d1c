/*
 * Gives UI tests controls that record or draw, and a fixture to run them in. Probe turns the
 * events it receives into log entries and hands presses and drags to optional callbacks, while
 * Sketch delegates drawing to a function and counts the calls. SceneTest ties a scene to a driver
 * for simulated input.
 */
#pragma once

#include <gtest/gtest.h>

#include "support/ui/fake_params.h"
#include "support/ui/ui_driver.h"
#include "ui/canvas.h"

namespace ui {

using Log = std::vector<std::string>;

// Unary plus promotes a byte-sized channel to int, so that 65 prints as 65 and not as A.
inline void PrintTo(Color c, std::ostream* out) { *out << +c.r << ',' << +c.g << ',' << +c.b << ',' << +c.a; }

/// Writes down the input it gets.
struct Probe : Control {
  using Control::Control;

  void OnMouseDown(const MouseEvent& event) override {
    log.push_back("down");
    if (onDown) onDown(event);
  }
  void OnDoubleClick(const MouseEvent&) override { log.push_back("double"); }
  void OnMouseDrag(const MouseEvent& event) override {
    // Drags stay out of the log, so its contents don't depend on how many moves arrive.
    if (onDrag) onDrag(event);
  }
  void OnMouseUp(const MouseEvent& event) override { log.push_back(event.cancelled ? "cancel" : "up"); }
  bool OnWheel(const WheelEvent&) override {
    log.push_back("wheel");
    return takesWheel;
  }
  bool OnKeyDown(const KeyEvent& event) override { return event.key == takenKey; }
  void OnText(std::string_view text) override { typed += text; }
  void OnFocusLost() override { log.push_back("unfocus"); }
  void OnDrop(std::span<const std::string> paths, Point pos) override {
    // One entry per path, with no marker before them.
    log.insert(log.end(), paths.begin(), paths.end());
    dropPos = pos;
  }

  Log log;
  std::string typed;
  Point dropPos;
  std::function<void(const MouseEvent&)> onDown, onDrag;
  bool takesWheel = false;
  Key takenKey = Key::F1;
};

/// Draws whatever it is given.
struct Sketch : Control {
  Sketch(const Rect& bounds, std::function<void(Canvas&)> draw) : Control(bounds), draw(std::move(draw)) {}
  void Draw(Canvas& canvas) const override {
    ++draws;
    draw(canvas);
  }

  std::function<void(Canvas&)> draw;
  mutable int draws = 0;
};

inline Sketch& AddFill(Control& parent, const Rect& rect, Color color) {
  // The lambda outlives this call, so it copies rect and color.
  return parent.Add<Sketch>(rect, [=](Canvas& canvas) { canvas.FillRect(rect, color); });
}

struct SceneTest : testing::Test {
  // Declaration order matters: scene takes params, and user and root refer to scene.
  test::FakeParams params;
  Scene scene{600, 400, params};
  test::UiDriver user{scene};
  Control& root = scene.Root();
};

}  // namespace ui
