#pragma once

#include <string>
#include <string_view>

#include "ui/events.h"

namespace ui {

/// A line of UTF-8 text being edited, with its caret and selection. Positions are byte offsets between characters.
class LineBuffer {
 public:
  /// Starts with everything selected.
  LineBuffer(std::string_view text, size_t maxBytes);

  const std::string& Text() const { return text_; }
  size_t Caret() const { return caret_; }
  size_t SelectionStart() const { return std::min(caret_, anchor_); }
  size_t SelectionEnd() const { return std::max(caret_, anchor_); }
  std::string Selected() const { return text_.substr(SelectionStart(), SelectionEnd() - SelectionStart()); }

  /// Replaces the selection with as much of the first line of `text` as there is room for.
  void Insert(std::string_view text);
  void MoveCaret(size_t position, bool extendSelection);
  void SelectAll();
  void SelectWordAt(size_t position);
  /// The keys that move, select and delete; with Ctrl by words. False for any other key.
  bool HandleKey(const KeyEvent& event);

 private:
  size_t Before(bool word) const;
  size_t After(bool word) const;

  std::string text_;
  size_t maxBytes_;
  size_t caret_ = 0, anchor_ = 0;
};

}  // namespace ui
