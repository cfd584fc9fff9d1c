#pragma once

#include <functional>
#include <string>

namespace ui {
class Control;
}

namespace editor {

struct PageLinks;

/// The name a sampler preset is first offered under: the loaded file's own name with ".kvp" in place of its last
/// extension, or "SamplerPreset.kvp" when that leaves nothing.
std::string ProposedSamplerPresetName(const std::string& source);

/// What the save says while the keys play nothing but the sample stays to be mapped again, as after "Clear Kbd": the
/// kit export's text for an empty keyboard, which reads as a failure as it begins.
inline constexpr const char* kKeyboardEmptyText = "Empty: keyboard has no samples";

/// Saves what the sampler holds as a sampler preset in a file the user chooses, starting in the sampler presets'
/// library folder, under a name proposed from the loaded file or, where there is none, the name the sampler shows.
/// `done` hears what happened and whether nothing failed: a cancelled choice is "Save canceled".
void SaveSamplerPreset(ui::Control& owner, const PageLinks& links, std::function<void(std::string, bool)> done);

}  // namespace editor
