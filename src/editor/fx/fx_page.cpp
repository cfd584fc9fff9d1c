/*
 * Gives the effects page one rack section and lets the page lay its sections out over the area.
 */
#include "editor/fx/fx_rack.h"
#include "editor/pages/page_builders.h"
#include "editor/shell/pages.h"

namespace editor {

void BuildFxPage(TabPage& page) {
  page.AddSection<FxRackSection>();
  page.SetLayout(LayoutFxPage);
}

void LayoutFxPage(TabPage& page, const ui::Rect& area) { page.LayoutSections(area); }

}  // namespace editor
