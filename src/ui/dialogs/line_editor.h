#pragma once

#include <functional>
#include <string>

#include "ui/geometry.h"

namespace ui {

class Control;
struct KeyEvent;

struct LineEdit {
  Rect box;
  std::string text;  // selected at first, so that typing replaces it
  /// On Enter, Tab or a click elsewhere, which then goes to what it lands on; not on Escape.
  std::function<void(const std::string&)> onCommit;
  size_t maxBytes = 255;
  float textSize = 13;
  /// After every change, for a search field.
  std::function<void(const std::string&)> onChange = {};
  std::function<void()> onCancel = {};
  /// After the commit on Tab (+1) or Shift+Tab (-1), for a form to edit its next or previous field.
  std::function<void(int step)> onTab = {};
  /// For a search field over a list: offered each key first, and taking it when it returns true, so that the list's
  /// keys work while the search is typed. The wheel goes to the owner too.
  std::function<bool(const KeyEvent&)> onOwnerKey = {};
  /// A right click in the field commits too and goes on to what lies under it: for a name typed over a row whose
  /// menu that click opens.
  bool rightClickCommits = false;
};

/// Lays a text field over `edit.box` and returns at once. The callbacks run only while `owner` is still in its scene.
void EditLine(Control& owner, LineEdit edit);

}  // namespace ui
