/*
 * Opens modal question boxes and turns a click or a key into one answer for the caller. Both entry
 * functions hand their arguments to Dialog::Open; the box wraps its text, sizes itself and adds
 * its buttons in OnAttached, so Draw and ButtonFor depend on that having run. The order of the
 * answer list drives the rest: it sets the columns of the buttons, and its first and last entries
 * are what Enter and Escape give. Buttons and keys both end in Finish.
 */
#include "ui/dialogs/message_popup.h"

#include "ui/canvas.h"
#include "ui/dialogs/dialog_button.h"
#include "ui/scene.h"

namespace ui {
namespace {

constexpr float kWidth = 460, kPadding = 20, kEdgeMargin = 8;
constexpr float kTitleHeight = 30, kLineSpacing = 1.35f;
constexpr float kButtonWidth = 84, kButtonHeight = 28, kButtonGap = 10;

std::vector<Answer> AnswersOf(Buttons buttons) {
  if (buttons == Buttons::Ok) return {Answer::Ok};
  if (buttons == Buttons::OkCancel) return {Answer::Ok, Answer::Cancel};
  if (buttons == Buttons::YesNo) return {Answer::Yes, Answer::No};
  return {Answer::Yes, Answer::No, Answer::Cancel};
}

float LineHeight(const DialogStyle& style) { return std::round(style.textSize * kLineSpacing); }

// The labels are indexed by the value of the enum, so their order must follow that of Answer.
const char* LabelOf(Answer answer) {
  constexpr const char* kLabels[] = {"OK", "Cancel", "Yes", "No"};
  return kLabels[static_cast<int>(answer)];
}

}  // namespace

void ShowMessage(Control& owner, std::string title, std::string text, Buttons buttons,
                 std::function<void(Answer)> done) {
  Dialog::Open<MessagePopup>(owner, std::move(title), std::move(text), buttons, std::move(done));
}

void AskWithPointer(Control& owner, std::string title, std::string text, Buttons buttons,
                    std::function<void(Answer)> done) {
  Dialog::Open<MessagePopup>(owner, std::move(title), std::move(text), buttons, std::move(done),
                             MessagePopup::KeysTo::Scene);
}

MessagePopup::MessagePopup(Control& owner, std::string title, std::string text, Buttons buttons,
                           std::function<void(Answer)> done, KeysTo keys)
    : Dialog(owner),
      title_(std::move(title)),
      text_(std::move(text)),
      answers_(AnswersOf(buttons)),
      done_(std::move(done)),
      keys_(keys) {
  SetCoversBeneath(true);
}

void MessagePopup::OnAttached() {
  const Rect room = Bounds().Inset(kEdgeMargin);
  const float width = std::min(kWidth, room.Width());
  // The padding above the title, between text and buttons, and below them: 3 * 20 + 30 + 28 = 118
  // without any line of text.
  const float furniture = 3 * kPadding + kTitleHeight + kButtonHeight;
  lines_ = WrapText(text_, width - 2 * kPadding, Style().textSize);
  // At least one line stays even in a tiny scene, which also keeps a negative height out of the
  // unsigned cast. With 300 units of room and lines of 19, (300 - 118) / 19 gives 9 lines.
  const auto maxLines = static_cast<size_t>(std::max(1.0f, (room.Height() - furniture) / LineHeight(Style())));
  if (lines_.size() > maxLines) {
    lines_.resize(maxLines);
    lines_.back() += " …";
  }
  box_ = room.Centred(width, furniture + static_cast<float>(lines_.size()) * LineHeight(Style())).RoundedOut();

  const int count = static_cast<int>(answers_.size());
  // The last button has no gap after it: three take 3 * 94 - 10 = 272, which Column divides into
  // widths of 84 again.
  const float rowWidth = static_cast<float>(count) * (kButtonWidth + kButtonGap) - kButtonGap;
  const Rect row = box_.Inset(kPadding).BottomStrip(kButtonHeight).RightStrip(rowWidth);
  int column = 0;
  for (Answer answer : answers_) {
    Add<DialogButton>(row.Column(column, count, kButtonGap), LabelOf(answer), column == 0,
                      [this, answer] { Finish(answer); });
    ++column;
  }
}

const Control* MessagePopup::ButtonFor(Answer answer) const {
  // Relies on the buttons being added in the order of the answers. An answer not found gives the
  // size of the list, which is past the last button.
  const auto index = static_cast<size_t>(std::ranges::find(answers_, answer) - answers_.begin());
  return index < Children().size() ? Children()[index].get() : nullptr;
}

void MessagePopup::Draw(Canvas& canvas) const {
  const DialogStyle& style = Style();
  canvas.FillRect(Bounds(), style.veil);
  DrawPanel(canvas, box_);
  const Rect inside = box_.Inset(kPadding);
  const TextStyle title{style.textSize + 2, style.highlightText, Align::Left, VAlign::Top, Font::Bold};
  canvas.Text(Ellipsized(title_, inside.Width(), title.size, title.font), inside, title);

  Rect line = inside.TopStrip(LineHeight(style)).Moved(0, kTitleHeight);
  for (const std::string& text : lines_) {
    canvas.Text(text, line, {style.textSize, style.text, Align::Left});
    line = line.Moved(0, line.Height());
  }
}

bool MessagePopup::OnKeyDown(const KeyEvent& event) {
  if (!TakesKeys()) return false;
  if (event.key == Key::Enter)
    Finish(answers_.front());
  else if (event.key == Key::Escape)
    Finish(answers_.back());
  else
    return false;
  return true;
}

void MessagePopup::Finish(Answer answer) {
  Close([this, answer] {
    // ShowMessage lets `done` be left out, and calling an empty std::function would throw.
    if (done_) done_(answer);
  });
}

}  // namespace ui
