/*
 * Decides whether the sampler page is in EDIT or PERFORM and keeps that choice in the shared
 * SamplerTabs. A load stores its mode in landedMode from its own thread; TakeLandedSamplerMode
 * later moves it into mode on the window's thread and raises changed for the page to act on.
 */
#include "editor/sampler/sampler_mode.h"

#include "base/text.h"
#include "editor/editor_context.h"
#include "editor/links/page_links.h"
#include "files/instruments/instrument_file.h"
#include "plugin/sampler_edit/sampler_editing.h"

namespace editor {

int CountInstrumentZones(SamplerEditing& sampler) { return sampler.Slices().CountLoadedZones(); }

SamplerTabs& SamplerTabsFor(EditorContext& context) {
  EditorSettings* settings = context.Links().editorState;
  return settings ? settings->samplerTabs : context.State<SamplerTabs>();
}

int SamplerMode(EditorContext& context) {
  SamplerTabs& tabs = SamplerTabsFor(context);
  if (tabs.mode == SamplerTabs::kUnset) {
    SamplerEditing* sampler = context.Links().sampler;
    tabs.mode = sampler && CountInstrumentZones(*sampler) > 1 ? SamplerTabs::kPerform : SamplerTabs::kEdit;
  }
  return tabs.mode;
}

std::function<void()> FollowSamplerLoad(EditorContext& context, std::string_view path, bool severalFiles) {
  if (!severalFiles && EndsWithIgnoreCase(path, ".kvp")) return {};
  const int mode = severalFiles || HasInstrumentExtension(path) ? SamplerTabs::kPerform : SamplerTabs::kEdit;
  // The load may outlive the window.
  return [landed = SamplerTabsFor(context).landedMode, mode] { landed->store(mode); };
}

void TakeLandedSamplerMode(EditorContext& context) {
  SamplerTabs& tabs = SamplerTabsFor(context);
  // Reads and empties in one atomic step, so a mode stored by another load meanwhile is kept for
  // the next call.
  const int mode = tabs.landedMode->exchange(SamplerTabs::kUnset);
  if (mode == SamplerTabs::kUnset) return;
  // Settled even when the mode is the same, so the page's first showing does not choose again.
  tabs.provisional = false;
  if (tabs.mode == mode) return;
  tabs.mode = mode;
  tabs.changed = true;
}

}  // namespace editor
