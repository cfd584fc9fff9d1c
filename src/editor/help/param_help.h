#pragma once

#include <cstdint>
#include <span>

#include "model/params/param_ids.h"

namespace editor {

/// What a help text is about; the tooltip draws its frame and title in the colour of the category.
enum class HelpCategory : uint8_t {
  General = 0,
  Oscillator,
  Envelope,
  Filter,
  Sampler,
  Modulation,
  Arpeggiator,
  Dynamics,
  Space,
  Drive,
  Texture,  ///< Grains, noise and the audio input.
  Performance
};

/// The help of one parameter, as the tooltip and the multi-select popup show it.
struct HelpEntry {
  ParamId id;
  HelpCategory category;
  const char* title;  ///< UTF-8.
  const char* text;   ///< UTF-8; one or two sentences on what the control does to the sound.
};

/// A parameter that is explained by the entry of another, such as the copies of a unit that exists several times.
struct HelpAlias {
  ParamId id;
  ParamId source;
};

std::span<const HelpEntry> HelpEntries();
std::span<const HelpAlias> HelpAliases();

/// The help of a parameter, its own or its alias's; null when it has none or for a number that is no parameter. Any
/// thread: the map is built once, on the first call.
const HelpEntry* ParamHelpLookup(int param);

}  // namespace editor
