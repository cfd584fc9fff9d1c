#pragma once

#include "ui/color.h"

namespace ui {

/// The look of menus, message boxes and the line editor.
struct DialogStyle {
  float textSize = 14;
  Color background = Rgb(28, 31, 38);
  Color frame = Rgb(70, 75, 90);
  Color text = Rgb(200, 205, 215);
  Color dimText = Rgb(112, 117, 130);  // disabled entries and titles
  Color highlight = Rgb(52, 84, 136);
  Color highlightText = Rgb(240, 243, 250);
  Color separator = Rgba(100, 105, 120, 80);
  Color field = Rgb(16, 18, 23);
  Color accent = Rgb(120, 200, 255);
  Color veil = Rgba(0, 0, 0, 110);  // over the scene while it waits for an answer
};

}  // namespace ui
