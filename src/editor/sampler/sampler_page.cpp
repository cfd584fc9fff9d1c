#include "editor/pages/page_builders.h"
#include "editor/sampler/expression_sections.h"
#include "editor/sampler/sampler_section.h"
#include "editor/shell/pages.h"

namespace editor {

void BuildSamplerPage(TabPage& page) {
  page.AddSection<SampleSection>();
  page.AddSection<ExpressionSections>();
  page.SetLayout(LayoutSamplerPage);
}

void LayoutSamplerPage(TabPage& page, const ui::Rect& area) { page.LayoutSections(area); }

}  // namespace editor
