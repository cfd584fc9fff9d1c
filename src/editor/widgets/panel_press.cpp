#include "editor/widgets/panel_press.h"

#include "ui/desktop.h"
#include "ui/scene.h"

namespace editor {
namespace {
/// As far as the pointer may move between the two presses of a double click.
constexpr float kDoubleClickReach = 4;
}  // namespace

void PanelPress::Note(const ui::Scene& scene) {
  ms_ = scene.NowMs();
  at_ = scene.Input().MousePos();
  noted_ = true;
}

bool PanelPress::IsSecondPress(const ui::Scene& scene, ui::Point pos) const {
  return noted_ && scene.NowMs() - ms_ <= scene.GetDesktop().DoubleClickMs() &&
         ui::Distance(pos, at_) <= kDoubleClickReach;
}

}  // namespace editor
