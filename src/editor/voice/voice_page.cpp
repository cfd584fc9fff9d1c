#include "editor/pages/page_builders.h"
#include "editor/shell/pages.h"
#include "editor/voice/band_sections.h"
#include "editor/voice/filter_section.h"
#include "editor/voice/mod_sections.h"
#include "editor/voice/osc_section.h"
#include "editor/voice/voice_section.h"

namespace editor {

void BuildVoicePage(TabPage& page) {
  page.AddSection<OscSection>();
  page.AddSection<EnvelopeSection>();
  page.AddSection<LfoSection>();
  page.AddSection<PerformanceBand>();
  page.AddSection<FilterSection>();
  page.AddSection<RandomSection>();
  page.AddSection<GlobalSection>();
  page.SetLayout(LayoutVoicePage);
}

void LayoutVoicePage(TabPage& page, const ui::Rect& area) {
  const VoiceFrame frame = VoiceFrameFor(area, {});
  for (const auto& section : page.Sections()) {
    if (auto* voice = dynamic_cast<VoiceSection*>(section.get()))
      voice->Layout(voice->AreaIn(frame));
    else
      section->Layout(area);
  }
}

}  // namespace editor
