#include <unistd.h>

#include <array>
#include <fstream>

#include "app/app_settings.h"
#include "files/library/preferences.h"
#include "fuzz_input.h"
#include "plugin/midi/midi_learn_text.h"

// The user's settings files: the plug-in's preferences, the program's settings and the MIDI learn map. The first byte
// picks the file.
namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    std::string name = "/tmp/preferences-fuzz-XXXXXX";
    return std::string(mkdtemp(name.data()));
  }();
  return folder;
}

void ReadPreferences(std::string_view text) {
  std::ofstream(Folder() + "/preferences.cfg", std::ios::binary | std::ios::trunc).write(text.data(), text.size());
  const Preferences preferences(Folder());
  (void)preferences.Get(preference::kTheme);
  (void)preferences.Get(preference::kTooltipsOn);
  (void)preferences.Get(preference::kCustomBg);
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
