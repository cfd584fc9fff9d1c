/*
 * Supplies the texts shown for layers and their blend modes, with a fallback for values outside
 * the enums.
 */
#include "model/wavetable/wt_layer.h"

#include <algorithm>
#include <array>

namespace {

// The first four entries match the carrier numbers 0..3, so a carrier can index this list
// directly.
constexpr std::array<std::string_view, 5> kShapeNames = {"Sine", "Saw", "Square", "Triangle", "Fade"};
constexpr std::array<std::string_view, kLayerBlendCount> kBlendNames = {
    "Normal", "Add", "Subtract", "Multiply", "Modulate", "Screen", "Max", "Min", "Difference"};
constexpr std::array<std::string_view, kLayerBlendCount> kBlendShortNames = {"",    "Add", "Sub", "Mul", "Mod",
                                                                             "Scr", "Max", "Min", "Diff"};

// Both blend name tables are read through this, so an unknown value becomes 0, Normal, and never
// indexes out of range.
int BlendIndex(LayerBlend blend) {
  const auto index = static_cast<int>(blend);
  return index >= 0 && index < kLayerBlendCount ? index : 0;
}

}  // namespace

std::string_view LayerShapeName(int shape) { return kShapeNames[std::clamp(shape, 0, 4)]; }

std::string LayerKindName(LayerKind kind, int nameShape) {
  switch (kind) {
    case LayerKind::Image: return "Image";
    case LayerKind::Generate: return "Generate";
    case LayerKind::Shape: return std::string(LayerShapeName(nameShape));
    case LayerKind::Paste: return "Paste";
    case LayerKind::Merged: return "Merged";
  }
  return "Layer";
}

std::string LayerDisplayName(const WtLayerSettings& layer) {
  if (!layer.name.empty()) return layer.name;
  // Must come before LayerKindName, which would clamp a nameShape of -1 to "Sine". A layer without
  // a carrier shows as "Fade".
  if (layer.kind == LayerKind::Shape && layer.nameShape < 0)
    return std::string(LayerShapeName(layer.carrier >= 0 && layer.carrier < kNoCarrier ? layer.carrier : 4));
  return LayerKindName(layer.kind, layer.nameShape);
}

std::string_view LayerBlendName(LayerBlend blend) { return kBlendNames[BlendIndex(blend)]; }
std::string_view LayerBlendShortName(LayerBlend blend) { return kBlendShortNames[BlendIndex(blend)]; }
