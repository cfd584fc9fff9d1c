#include "editor/editor_context.h"
#include "editor/links/page_links.h"
#include "editor/pages/page_builders.h"
#include "editor/sampler/expression_sections.h"
#include "editor/sampler/sampler_section.h"
#include "editor/shell/pages.h"

namespace editor {

void BuildSamplerPage(TabPage& page) {
  // The filter's rules ask whether a zone has a filter of its own.
  page.Context().Greying().SetZones(page.Context().Links().samplerContent);
  // The sample section comes last: the TWEAK pop-up it owns opens over everything else of the page.
  page.AddSection<ExpressionSections>();
  page.AddSection<SampleSection>();
  page.SetLayout(LayoutSamplerPage);
}

void LayoutSamplerPage(TabPage& page, const ui::Rect& area) { page.LayoutSections(area); }

}  // namespace editor
