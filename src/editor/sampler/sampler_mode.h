#pragma once

#include <functional>
#include <string_view>

#include "plugin/editor_settings.h"

class SamplerEditing;

namespace editor {

class EditorContext;

using SamplerTabs = SamplerPageTabs;
/// The instance's, or the window's own in an editor without an instrument.
SamplerTabs& SamplerTabsFor(EditorContext& context);

/// The zones that are not pieces of the sampler's own sample: those of an instrument or of mapped files.
int CountInstrumentZones(SamplerEditing& sampler);

/// EDIT or PERFORM, deciding an unset mode from what the sampler holds: PERFORM for more than one zone that is not
/// a piece of the loaded sample.
int SamplerMode(EditorContext& context);

/// A load that was started from the page chooses the mode its result is worked in: an instrument or several mapped
/// files are played in PERFORM, one sample is edited in EDIT. A sampler preset keeps the mode. It is chosen once the
/// result is in place, so that a load that fails leaves the page as it was: hand what this gives to the load, which
/// runs it on its own thread as it lands. Empty for a sampler preset.
std::function<void()> FollowSamplerLoad(EditorContext& context, std::string_view path, bool severalFiles = false);
/// The mode chosen by the latest load that landed, if one did since the last call. Window thread.
void TakeLandedSamplerMode(EditorContext& context);

}  // namespace editor
