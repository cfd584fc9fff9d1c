#pragma once

class Editor;

namespace ui {
class Scene;
}

namespace app {

/// A press on the program's own bar lies outside the editor: what floats there or is being typed ends as such a press
/// would end it (a text line commits, the floating filters window, a menu or a list closes), and a control loses the
/// focus. A pop-up that such a press leaves open, as a question waiting for its answer, stays. No control beneath is
/// pressed.
void EndWhatAPressOutsideEnds(ui::Scene& scene);

/// The bar's "About": ends what a press outside ends, then shows the editor's about view, unless a pop-up that such a
/// press leaves open, as a question waiting for its answer, lies above it, beneath which the view could be neither
/// seen nor closed. True when the program should show its own notice instead: the editor has no about view.
bool AskTheEditorForItsAbout(Editor& editor);

}  // namespace app
