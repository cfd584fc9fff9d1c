/*
 * Converts the controller map to and from text such as "7:12:t;64:30": controller 7 as a button
 * for target 12, and controller 64 for target 30.
 */
#include "plugin/midi/midi_learn_text.h"

#include "base/number_text.h"
#include "base/text.h"

LearnMap ParseMidiLearnText(std::string_view text) {
  LearnMap map;
  // A malformed entry is skipped and the others still load. If a controller comes twice, the last
  // valid entry wins.
  for (const std::string_view entry : Split(text, ';')) {
    const std::vector<std::string_view> fields = Split(entry, ':');
    if (fields.size() < 2) continue;
    const int controller = ParseInt(fields[0]).value_or(-1), target = ParseInt(fields[1]).value_or(kNoLearnTarget);
    if (controller < 0 || controller >= kMidiControllerCount || !IsLearnTarget(target)) continue;
    // Only a third field of exactly "t" makes a button, as MidiLearnText writes it.
    map[controller] = {target, fields.size() == 3 && fields[2] == "t"};
  }
  return map;
}

std::string MidiLearnText(const LearnMap& map) {
  std::string text;
  for (int controller = 0; controller < kMidiControllerCount; ++controller) {
    const LearnBinding& binding = map[controller];
    // Unbound controllers are left out, so an empty map gives an empty text.
    if (binding.target == kNoLearnTarget) continue;
    text += Format("%s%d:%d%s", text.empty() ? "" : ";", controller, binding.target, binding.button ? ":t" : "");
  }
  return text;
}
