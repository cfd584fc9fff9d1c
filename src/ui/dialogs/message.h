#pragma once

#include <functional>
#include <string>

namespace ui {

class Control;

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

/// Shows a message box and returns at once. Enter gives the first button and Escape the last. `done` runs after the box
/// has closed, and only while `owner` is still in its scene.
void ShowMessage(Control& owner, std::string title, std::string text, Buttons buttons = Buttons::Ok,
                 std::function<void(Answer)> done = {});
/// The same for a question that may come while the user is typing: only the pointer answers it, and every key goes past
/// it to the scene, as if it were not there.
void AskWithPointer(Control& owner, std::string title, std::string text, Buttons buttons,
                    std::function<void(Answer)> done);

}  // namespace ui
