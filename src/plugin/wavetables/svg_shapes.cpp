/*
 * Puts a curve into one of the instance's shape slots. An imported drawing is first turned into a
 * table and then goes through the same install step as drawn values, which writes either an
 * oscillator's first frame or an LFO's shape.
 */
#include "plugin/wavetables/svg_shapes.h"

#include "files/wavetables/image_wavetable.h"
#include "platform/files.h"
#include "plugin/ostralune.h"

void InstallUserTable(Ostralune& plugin, int slot, std::span<const float> values) {
  if (slot < 0 || slot >= kShapeSlots) return;
  LfoTable table{};
  std::copy_n(values.begin(), std::min<std::size_t>(values.size(), table.size()), table.begin());
  // A NaN or an infinity becomes 0, so neither destination receives a non-finite value.
  for (float& value : table)
    if (!std::isfinite(value)) value = 0;
  if (slot < kFirstLfoShapeSlot) {
    plugin.Sound().EditDetails([&](SoundDetails& details) { details.oscFirstFrames[slot] = table; });
    return;
  }
  // Slot 3 gives index 0 and slot 10 index 7.
  const int lfo = slot - kFirstLfoShapeSlot;
  plugin.Sound().Matrix().EditDrawn([&](DrawnSources& drawn) { drawn.lfoNodes[lfo].clear(); });
  kvnode::EngineInputs& inputs = plugin.Engine().Inputs();
  // The shape is read, changed and set back whole, which keeps its other members as they were.
  LfoUserShape shape = inputs.lfoShapes[lfo].Get();
  shape.table = table;
  inputs.lfoShapes[lfo].Set(shape);
}

bool ImportSvgShape(Ostralune& plugin, int slot, const std::string& path) {
  if (slot < 0 || slot >= kShapeSlots) return false;
  LfoTable values{};
  if (!ImportSvgPathAsWaveform(path, values)) return false;
  InstallUserTable(plugin, slot, values);
  return true;
}

std::vector<std::string> ListSvgFiles(const std::string& folder) {
  std::vector<std::string> paths;
  for (const platform::ListedFile& file : platform::ListFiles(folder, ".svg"))
    if (file.relativePath.find('/') == std::string::npos) paths.push_back(file.path);
  return paths;
}
