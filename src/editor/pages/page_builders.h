#pragma once

#include "ui/geometry.h"

class TabPage;

namespace editor {

// Each page's builder and layout, in the page's own folder. A builder adds the page's sections (`TabPage::AddSection`)
// and sets the page's layout; a layout gives each section its area (`TabPage::LayoutSections` gives each the whole
// page). The frame runs the builder once when it makes the page and the layout whenever the page's rectangle is set.

void BuildVoicePage(TabPage& page);  // voice/
void LayoutVoicePage(TabPage& page, const ui::Rect& area);
void BuildSamplerPage(TabPage& page);  // sampler/
void LayoutSamplerPage(TabPage& page, const ui::Rect& area);
void BuildFxPage(TabPage& page);  // fx/
void LayoutFxPage(TabPage& page, const ui::Rect& area);
void BuildMatrixPage(TabPage& page);  // matrix/
void LayoutMatrixPage(TabPage& page, const ui::Rect& area);

}  // namespace editor
