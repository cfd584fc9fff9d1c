#pragma once

#include <string_view>

class SamplerEditing;

namespace editor {

class EditorContext;

/// The SAMPLER page's mode, which one window keeps across a rebuild of its controls. Until a load or the user
/// chooses, the window opens in PERFORM when the sampler holds an instrument of several zones, else in EDIT.
struct SamplerTabs {
  static constexpr int kUndecided = -1, kEdit = 0, kPerform = 1;
  int mode = kUndecided;
  /// Raised when a load chose another mode; the page lays itself out again on its next tick.
  bool changed = false;
};

/// The zones that are not pieces of the sampler's own sample: those of an instrument or of mapped files.
int CountInstrumentZones(SamplerEditing& sampler);

/// EDIT or PERFORM, deciding an undecided mode from what the sampler holds.
int SamplerMode(EditorContext& context);

/// A load that was started from the page chooses the mode its result is worked in: an instrument or several mapped
/// files are played in PERFORM, one sample is edited in EDIT. A sampler preset keeps the mode.
void FollowSamplerLoad(EditorContext& context, std::string_view path, bool severalFiles = false);

}  // namespace editor
