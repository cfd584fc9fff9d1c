#pragma once

#include "ui/canvas.h"
#include "ui/control.h"

namespace test {

/// A plain square that counts its drawings: put beneath a cover, it tells whether the window drew again what the
/// cover shades.
struct DrawingCounter : ui::Control {
  using ui::Control::Control;
  void Draw(ui::Canvas& canvas) const override {
    ++draws;
    canvas.FillRect(Bounds(), ui::Rgba(200, 90, 40, 255));
  }
  mutable int draws = 0;
};

}  // namespace test
