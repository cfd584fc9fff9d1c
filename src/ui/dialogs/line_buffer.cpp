/*
 * Edits one line as a byte string with a caret and an anchor, the selection being whatever lies
 * between them. Typing, pasting and deleting go through Insert, which keeps the text free of line
 * breaks and within maxBytes_. The movement keys work out a target, often with Before or After,
 * and hand it to MoveCaret.
 */
#include "ui/dialogs/line_buffer.h"

#include "base/text.h"

namespace ui {

LineBuffer::LineBuffer(std::string_view text, size_t maxBytes) : maxBytes_(maxBytes) {
  Insert(text);
  SelectAll();
}

void LineBuffer::Insert(std::string_view text) {
  std::string line(text.substr(0, text.find_first_of("\r\n")));
  std::ranges::replace_if(
      line, [](unsigned char byte) { return byte < ' '; }, ' ');
  const size_t start = SelectionStart();
  text_.erase(start, SelectionEnd() - start);
  // The selection is erased first, so its bytes count as room. The text stays within maxBytes_, so
  // this subtraction cannot wrap below zero.
  const std::string_view fitting = TruncateUtf8(line, maxBytes_ - text_.size());
  text_.insert(start, fitting);
  MoveCaret(start + fitting.size(), false);
}

void LineBuffer::MoveCaret(size_t position, bool extendSelection) {
  caret_ = std::min(position, text_.size());
  if (!extendSelection) anchor_ = caret_;
}

void LineBuffer::SelectAll() {
  anchor_ = 0;
  caret_ = text_.size();
}

void LineBuffer::SelectWordAt(size_t position) {
  // In "one two", position 5 ends with the anchor at 4 and the caret at 7.
  MoveCaret(position, false);
  while (anchor_ > 0 && text_[anchor_ - 1] != ' ') --anchor_;
  caret_ = std::min(text_.find(' ', caret_), text_.size());
}

size_t LineBuffer::Before(bool word) const {
  // Cutting the text one byte short of the caret drops the whole character before it: behind a
  // two-byte letter, caret 2 gives 0.
  if (!word) return caret_ > 0 ? TruncateUtf8(text_, caret_ - 1).size() : 0;
  size_t position = caret_;
  while (position > 0 && text_[position - 1] == ' ') --position;
  while (position > 0 && text_[position - 1] != ' ') --position;
  return position;
}

size_t LineBuffer::After(bool word) const {
  // Skips the rest of the word and the spaces behind it: "one two" goes from 1 to 4. With no
  // further word the search ends in npos, which min turns into the end of the text.
  if (word) return std::min(text_.find_first_not_of(' ', text_.find(' ', caret_)), text_.size());
  std::string_view rest = std::string_view(text_).substr(caret_);
  if (!rest.empty()) TakeCodePoint(rest);
  return text_.size() - rest.size();
}

bool LineBuffer::HandleKey(const KeyEvent& event) {
  const bool word = event.mods.ctrl, extend = event.mods.shift;
  const bool selected = caret_ != anchor_;
  switch (event.key) {
    case Key::Left: MoveCaret(selected && !extend ? SelectionStart() : Before(word), extend); return true;
    case Key::Right: MoveCaret(selected && !extend ? SelectionEnd() : After(word), extend); return true;
    case Key::Home:
    case Key::End: MoveCaret(event.key == Key::Home ? 0 : text_.size(), extend); return true;
    case Key::Backspace:
    case Key::Delete:
      // With nothing selected, the neighbouring character or word is selected first, and the empty
      // Insert then erases it.
      if (!selected) MoveCaret(event.key == Key::Backspace ? Before(word) : After(word), true);
      Insert({});
      return true;
    default:
      if (event.IsCtrl('a')) SelectAll();
      return event.IsCtrl('a');
  }
}

}  // namespace ui
