#include "app/press_outside.h"

#include "editor/editor.h"
#include "ui/scene.h"

namespace app {

void EndWhatAPressOutsideEnds(ui::Scene& scene) {
  // Above the editor's top left corner, where the bar lies: no control of the scene is there.
  constexpr ui::Point kOnTheBar{0, -1};
  ui::InputRouter& input = scene.Input();
  const ui::Control* top = nullptr;
  do {
    top = scene.TopPopup();
    input.ForgetLastClick();
    input.MouseDown(kOnTheBar, ui::Button::Left, {});
    input.MouseUp(kOnTheBar, ui::Button::Left, {});
  } while (top && scene.TopPopup() && scene.TopPopup() != top);
  input.ForgetLastClick();
  input.MouseLeft();
}

bool AskTheEditorForItsAbout(Editor& editor) {
  ui::Scene& scene = editor.GetScene();
  EndWhatAPressOutsideEnds(scene);
  return !scene.TopPopup() && !editor.OnHostRequestingAboutBox();
}

}  // namespace app
