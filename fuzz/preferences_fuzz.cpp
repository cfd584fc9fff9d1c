#include <array>

#include "app/app_settings.h"
#include "base/number_text.h"
#include "files/library/preferences.h"
#include "fuzz_input.h"
#include "plugin/midi/midi_learn_text.h"

// The user's settings files: the plug-in's preferences, the program's settings and the MIDI learn map. The first byte
// picks the file.
namespace {

void ReadPreferences(std::string_view text) {
  for (const auto& [key, value] : ParsePreferenceLines(text)) (void)ParseInt(value);
}

}  // namespace
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text = fuzz::Text(data + 1, size - 1);
  static constexpr std::array drivers{0, 1, 2};
  switch (data[0] % 3) {
    case 0: ReadPreferences(text); break;
    case 1: (void)app::ParseSettings(text, drivers); break;
    default: (void)ParseMidiLearnText(text); break;
  }
  return 0;
}
