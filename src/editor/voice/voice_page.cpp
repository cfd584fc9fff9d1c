/*
 * Fills the VOICE page with its sections and lays them out. BuildVoicePage hands the page
 * LayoutVoicePage as its layout function, which reads the preferences and the audio input's mode
 * afresh on each run. It makes one VoiceFrame of them and passes that to each VoiceSection, so
 * that neighbouring sections agree on where the columns end.
 */
#include "editor/editor_context.h"
#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/pages/greying.h"
#include "editor/pages/page_builders.h"
#include "editor/shell/audio_in_panel.h"
#include "editor/shell/layout_state.h"
#include "editor/shell/pages.h"
#include "editor/voice/band_sections.h"
#include "editor/voice/filter_section.h"
#include "editor/voice/mod_sections.h"
#include "editor/voice/osc_section.h"
#include "editor/voice/side_strip.h"
#include "editor/voice/voice_section.h"
#include "editor/widgets/frames.h"
#include "files/library/preferences.h"

namespace editor {
namespace {

/// What the user's preferences and the audio input's mode make of the page's columns.
VoiceFrameOptions FrameOptionsFor(EditorContext& context) {
  const PageLinks& links = context.Links();
  // Without preferences all three options stay false; without parameters the mode counts as 0.
  if (!links.preferences) return {};
  const int mode = links.params ? links.params->Index(kAudioInMode) : 0;
  return {.audioInShown = IsAudioInPanelShown(&LayoutStateFor(context), *links.preferences, mode),
          .showChakra = links.preferences->Get(preference::kShowChakra),
          .hideRoutingRail = links.preferences->Get(preference::kHideRoutingRail)};
}

}  // namespace

void BuildVoicePage(TabPage& page) {
  // The audio input's rules ask whether a route reads the input's analysis.
  page.Context().Greying().SetRoutes(page.Context().Links().routes);
  page.AddSection<OscSection>();
  page.AddSection<EnvelopeSection>();
  page.AddSection<LfoSection>();
  page.AddSection<PerformanceBand>();
  page.AddSection<FilterSection>();
  page.AddSection<RandomSection>();
  page.AddSection<GlobalSection>();
  page.AddSection<SideStrip>();
  // The cards' frames and titles over their contents.
  page.Add<PanelFrames>(page.Context());
  page.SetLayout(LayoutVoicePage);
}

void LayoutVoicePage(TabPage& page, const ui::Rect& area) {
  const VoiceFrame frame = VoiceFrameFor(area, FrameOptionsFor(page.Context()));
  for (const auto& section : page.Sections()) {
    // A section that is no VoiceSection knows nothing of the columns, so it gets the whole page
    // area and decides for itself.
    if (auto* voice = dynamic_cast<VoiceSection*>(section.get()))
      voice->LayoutIn(frame);
    else
      section->Layout(area);
  }
}

}  // namespace editor
