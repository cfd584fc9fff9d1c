#include "editor/pages/page_builders.h"
#include "editor/shell/pages.h"

namespace editor {

void BuildSamplerPage(TabPage& page) { page.SetLayout(LayoutSamplerPage); }

void LayoutSamplerPage(TabPage& page, const ui::Rect& area) { page.LayoutSections(area); }

}  // namespace editor
