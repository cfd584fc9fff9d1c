/*
 * Shows a text field over a box as a dialog that covers the scene, so a press outside the box
 * reaches it too and commits. Input changes the LineBuffer and then calls Refresh, which scrolls
 * the caret into view, restarts the blink and reports a changed text. Tick compares what Draw
 * would show with what was last marked and asks for a redraw when they differ. Commit and Escape
 * end in Dialog::Close, which runs their callbacks after the field is removed.
 */
#include "ui/dialogs/line_editor.h"

#include <string>
#include <utility>

#include "ui/canvas.h"
#include "ui/dialogs/dialog.h"
#include "ui/dialogs/line_buffer.h"
#include "ui/scene.h"
#include "ui/typeface.h"

namespace ui {
namespace {

constexpr float kTextInset = 5, kRadius = 3;
constexpr int64_t kBlinkMs = 530;

class LineEditor : public Dialog {
 public:
  LineEditor(Control& owner, LineEdit edit)
      : Dialog(owner), edit_(std::move(edit)), buffer_(edit_.text, edit_.maxBytes) {
    // The buffer may have shortened or cleaned the text. Taking its version over keeps the first
    // Refresh from reporting a change that the user did not make.
    edit_.text = buffer_.Text();
  }

  Rect DrawArea() const override { return edit_.box.Inset(-1); }
  Cursor CursorAt(Point pos) const override { return edit_.box.Contains(pos) ? Cursor::Text : Cursor::Arrow; }
  void OnAttached() override {
    Refresh();
    drawn_ = LookNow();
    SetDirty();
  }

  void Draw(Canvas& canvas) const override {
    const DialogStyle& style = Style();
    canvas.FillRoundRect(edit_.box, kRadius, style.field);
    canvas.StrokeRoundRect(edit_.box.Inset(0.5f), kRadius, style.accent);

    const Rect line = TextArea().Centred(TextArea().Width(), edit_.textSize + 2);
    const auto clip = canvas.Clip(TextArea().Inset(-1, 0));
    canvas.FillRect({XOf(buffer_.SelectionStart()), line.top, XOf(buffer_.SelectionEnd()), line.bottom},
                    style.highlight);
    canvas.Text(buffer_.Text(), line.Moved(-scroll_, 0),
                {.size = edit_.textSize, .color = style.highlightText, .align = Align::Left, .fixedSize = true});
    if (caretShown_)
      canvas.FillRect(Rect::Sized(std::round(XOf(buffer_.Caret())), line.top, 1, line.Height()), style.accent);
  }

  void Tick() override {
    Dialog::Tick();
    // Counts whole blink periods since the last input: the caret shows from 0 to 529 ms, hides
    // from 530 to 1059, and so on. Refresh resets the start, so it stays visible during typing.
    caretShown_ = (GetScene().NowMs() - lastInputMs_) / kBlinkMs % 2 == 0;
    // Against what was drawn, once a frame: edits that undo each other within one, as a letter typed and taken back,
    // draw nothing.
    if (Look look = LookNow(); look != drawn_) {
      drawn_ = std::move(look);
      SetDirty();
    }
  }

  void OnMouseDown(const MouseEvent& event) override {
    if (!edit_.box.Contains(event.pos) || (edit_.rightClickCommits && event.IsRight())) {
      // Asks for the press to go on to what lies beneath, before Commit removes the field.
      GetScene().Input().PassPressOn();
      return Commit();
    }
    buffer_.MoveCaret(PositionAt(event.pos.x), event.mods.shift);
    Refresh();
  }

  void OnDoubleClick(const MouseEvent& event) override {
    buffer_.SelectWordAt(PositionAt(event.pos.x));
    Refresh();
  }

  void OnMouseDrag(const MouseEvent& event) override {
    buffer_.MoveCaret(PositionAt(event.pos.x), true);
    Refresh();
  }

  void OnText(std::string_view text) override {
    buffer_.Insert(text);
    Refresh();
  }

  bool OnWheel(const WheelEvent& event) override {
    if (edit_.onOwnerKey && Owner()) Owner()->OnWheel(event);
    return true;
  }

  bool OnKeyDown(const KeyEvent& event) override {
    // Comes first, so the owner can take even Tab, Enter or Escape away from the field.
    if (edit_.onOwnerKey && Owner() && edit_.onOwnerKey(event)) return true;
    if (event.key == Key::Tab) {
      Commit(event.mods.shift ? -1 : 1);
    } else if (event.key == Key::Enter) {
      Commit();
    } else if (event.key == Key::Escape) {
      Close(edit_.onCancel);
    } else if (HandleClipboardKey(event) || buffer_.HandleKey(event)) {
      Refresh();
    }
    return true;
  }

 private:
  /// All that `Draw` draws from.
  struct Look {
    std::string text;
    size_t caret = 0, selectionStart = 0, selectionEnd = 0;
    float scroll = 0;
    bool caretShown = false;
    bool operator==(const Look&) const = default;
  };
  // Whatever else Draw comes to depend on has to be added to Look and here, or Tick will not
  // notice it change and the field will keep its old picture.
  Look LookNow() const {
    return {buffer_.Text(), buffer_.Caret(), buffer_.SelectionStart(), buffer_.SelectionEnd(), scroll_, caretShown_};
  }

  Rect TextArea() const { return edit_.box.Inset(kTextInset, 1); }

  float WidthUpTo(size_t position) const {
    return TextWidth(std::string_view(buffer_.Text()).substr(0, position), edit_.textSize);
  }

  float XOf(size_t position) const { return TextArea().left - scroll_ + WidthUpTo(position); }

  size_t PositionAt(float x) const {
    size_t position = 0;
    // Walks the glyphs until x falls short of one, so the result is a boundary between characters:
    // 0 for an x left of the text, its end for one far to the right.
    GlyphRun run(buffer_.Text(), Font::Regular);
    while (run.Next() && x >= XOf(0) + (run.Offset() + run.Width()) / 2 * edit_.textSize) position = run.BytesRead();
    return position;
  }

  bool HandleClipboardKey(const KeyEvent& event) {
    Desktop& desktop = GetScene().GetDesktop();
    if (event.IsCtrl('v')) {
      // The reply comes through a callback that may outlive the field, so it holds a ControlRef
      // and tests that before use.
      desktop.RequestClipboardText([self = ControlRef(this)](const std::string& text) {
        if (self) self->OnText(text);
      });
      return true;
    }
    // A copy or cut with nothing selected leaves the clipboard as it is.
    if (!(event.IsCtrl('c') || event.IsCtrl('x')) || buffer_.Selected().empty()) return false;
    desktop.SetClipboardText(buffer_.Selected());
    if (event.IsCtrl('x')) buffer_.Insert({});
    return true;
  }

  // Keeps the caret in sight, and reports a changed text.
  void Refresh() {
    const float room = TextArea().Width(), caret = WidthUpTo(buffer_.Caret());
    // Scrolls just far enough to hold the caret in view, and not past the end of the text. With
    // room 100, text 150 wide and the caret at 130, the scroll goes from 0 to 30; a caret moved
    // back to 20 then brings it to 20.
    scroll_ = std::min({std::max(scroll_, caret - room), caret, std::max(0.0f, WidthUpTo(std::string::npos) - room)});
    lastInputMs_ = GetScene().NowMs();
    if (edit_.text == buffer_.Text()) return;
    // Stored before the callback, so that a Refresh from within it does not report the same text
    // again.
    edit_.text = buffer_.Text();
    if (edit_.onChange && Owner()) edit_.onChange(edit_.text);
  }

  void Commit(int tabStep = 0) {
    // onTab follows onCommit, so that this field's text is already handed over when the form opens
    // another field.
    Close([this, tabStep] {
      if (edit_.onCommit) edit_.onCommit(buffer_.Text());
      if (tabStep != 0 && edit_.onTab) edit_.onTab(tabStep);
    });
  }

  // Must stay declared ahead of buffer_, which is initialised from its text.
  LineEdit edit_;
  LineBuffer buffer_;
  float scroll_ = 0;
  int64_t lastInputMs_ = 0;
  bool caretShown_ = true;
  Look drawn_;  // when it last marked itself
};

}  // namespace

void EditLine(Control& owner, LineEdit edit) { Dialog::Open<LineEditor>(owner, std::move(edit)); }

}  // namespace ui
