#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The wavetable editor's tables: 256 frames of 2048 samples, frame f at samples f x 2048 .. f x 2048 + 2047.
inline constexpr int kWtFrames = 256, kWtFrameSize = 2048;
inline constexpr std::size_t kWtTableSamples = std::size_t{kWtFrames} * kWtFrameSize;
inline constexpr int kMaxWtLayers = 8;

/// What made a layer; any other value names it "Layer".
enum class LayerKind : std::int32_t { Image, Generate, Shape, Paste, Merged };

enum class LayerBlend : std::int32_t { Normal, Add, Subtract, Multiply, Modulate, Screen, Max, Min, Difference };
inline constexpr int kLayerBlendCount = 9;

/// A layer's carrier: 0 sine, 1 saw, 2 square, 3 triangle; this one and above, none.
inline constexpr int kNoCarrier = 4;

/// Where a layer lies over the table.
struct LayerTransform {
  float offsetX = 0;  ///< Along the samples, in table widths.
  float offsetY = 0;  ///< Along the frames, in table heights.
  float scale = 1;    ///< Zoom; at least `kMinLayerScale` is used.
  float rotate = 0;   ///< Degrees.
  bool operator==(const LayerTransform&) const = default;
};
inline constexpr float kMinLayerScale = 0.05f;

/// Everything of a layer but its table.
struct WtLayerSettings {
  LayerKind kind = LayerKind::Image;
  LayerTransform transform;
  float opacity = 1;  ///< Layers at or below `kMinLayerOpacity` are skipped.
  int carrier = kNoCarrier;
  bool visible = true;
  int id = 0;  ///< 0 = none; identifies the layer across undo steps.
  LayerBlend blend = LayerBlend::Normal;
  bool locked = false;
  int nameShape = -1;  ///< For Shape layers: the shape name shown, 0..4; -1 takes it from the carrier.
  float gain = 0.95f;
  std::vector<std::uint8_t> mask;  ///< Empty, or one entry per layer frame: only frames that are not 0 take part.
  std::string name;                ///< Empty: the layer shows its kind name.
  bool operator==(const WtLayerSettings&) const = default;
};
inline constexpr float kMinLayerOpacity = 0.001f;

/// One layer of the editor's stack.
struct WtLayer : WtLayerSettings {
  std::vector<float> table;  ///< A table of another size than `kWtTableSamples` is skipped.
};

/// "Sine", "Saw", "Square", "Triangle", "Fade" for 0..4 (clamped).
std::string_view LayerShapeName(int shape);
std::string LayerKindName(LayerKind kind, int nameShape);
/// The name, else the shape or kind name.
std::string LayerDisplayName(const WtLayerSettings& layer);
/// "Normal" .. "Difference"; values outside the list show as Normal.
std::string_view LayerBlendName(LayerBlend blend);
/// As in the layer rows: empty for Normal, "Add", "Sub" and so on.
std::string_view LayerBlendShortName(LayerBlend blend);
