#include "editor/pages/page_builders.h"
#include "editor/shell/pages.h"

namespace editor {

void BuildVoicePage(TabPage& page) { page.SetLayout(LayoutVoicePage); }

void LayoutVoicePage(TabPage& page, const ui::Rect& area) { page.LayoutSections(area); }

}  // namespace editor
