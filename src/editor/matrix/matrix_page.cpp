#include "editor/pages/page_builders.h"
#include "editor/shell/pages.h"

namespace editor {

void BuildMatrixPage(TabPage& page) { page.SetLayout(LayoutMatrixPage); }

void LayoutMatrixPage(TabPage& page, const ui::Rect& area) { page.LayoutSections(area); }

}  // namespace editor
