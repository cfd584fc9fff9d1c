#include "editor/modsources/lfo_node_edits.h"

#include <algorithm>
#include <cmath>

namespace editor {
namespace {
constexpr float kBendSnap = 0.015f;
}

int AddLfoNode(std::vector<kvlfo::Node>& nodes, float phase, float value) {
  if (static_cast<int>(nodes.size()) >= kvlfo::kMaxNodes) return -1;
  const float x = std::clamp(phase, kLfoNodeMargin, 1 - kLfoNodeMargin);
  const auto at = std::find_if(nodes.begin(), nodes.end(), [x](const kvlfo::Node& n) { return n.x >= x; });
  const float bend = at == nodes.end() ? 0 : at->bend;
  const auto placed = nodes.insert(at, {x, std::clamp(value, -1.0f, 1.0f), bend, kvlfo::SegmentType::Smooth});
  return static_cast<int>(placed - nodes.begin());
}

void MoveLfoNode(std::vector<kvlfo::Node>& nodes, int index, float phase, float value, int grid) {
  const int count = static_cast<int>(nodes.size());
  if (index < 0 || index >= count) return;
  kvlfo::Node& node = nodes[static_cast<size_t>(index)];
  node.y = std::clamp(value, -1.0f, 1.0f);
  if (index == 0) {
    node.x = 0;
  } else if (index == count - 1) {
    node.x = 1;
  } else {
    float x = std::clamp(phase, 0.0f, 1.0f);
    if (grid > 0) x = std::round(static_cast<float>(grid) * x) / static_cast<float>(grid);
    const float low = nodes[static_cast<size_t>(index - 1)].x + kLfoNodeMargin;
    const float high = nodes[static_cast<size_t>(index + 1)].x - kLfoNodeMargin;
    node.x = low <= high ? std::clamp(x, low, high) : (low + high) / 2;
  }
}

bool DeleteLfoNode(std::vector<kvlfo::Node>& nodes, int index) {
  if (nodes.size() <= 2 || index < 0 || index >= static_cast<int>(nodes.size())) return false;
  nodes.erase(nodes.begin() + index);
  return true;
}

float DraggedBend(float startBend, float travel) {
  const float bend = std::clamp(startBend + travel, -1.0f, 1.0f);
  return std::abs(bend) < kBendSnap ? 0 : bend;
}

}  // namespace editor
