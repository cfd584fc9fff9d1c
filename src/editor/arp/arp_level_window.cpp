#include "editor/arp/arp_level_window.h"

#include <algorithm>
#include <cmath>

namespace editor {

std::array<std::array<ui::Point, 2>, 2> LevelLines(const ArpLaneRange& window, const ui::Rect& lane) {
  const auto y = [&](float v) { return lane.bottom - 1 - (lane.Height() - 2) * v; };
  return {{{{{lane.left + 5, y(window.lowStart / 255.0f)}, {lane.right - 5, y(window.lowEnd / 255.0f)}}},
           {{{lane.left + 5, y(1 - window.highStart / 255.0f)}, {lane.right - 5, y(1 - window.highEnd / 255.0f)}}}}};
}

void SetLevel(ArpLaneRange& window, int index, float value) {
  value = std::clamp(value, 0.0f, 1.0f);
  // The high line is kept as its distance from the top, so that all zeros is the full range.
  if (index >= 2) value = 1 - value;
  const auto byte = static_cast<uint8_t>(std::lround(value * 255));
  uint8_t* const ends[] = {&window.lowStart, &window.lowEnd, &window.highStart, &window.highEnd};
  *ends[std::clamp(index, 0, 3)] = byte;
}

}  // namespace editor
