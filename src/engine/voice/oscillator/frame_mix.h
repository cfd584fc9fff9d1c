#pragma once

#include <algorithm>
#include <bit>

#include "base/fixed_vector.h"
#include "engine/voice/oscillator/chunk_ramp.h"

namespace kvnode {

/// One cycle with guard samples (see `MipLevelView`), and how much of it is heard.
struct FrameLayer {
  const float* frame = nullptr;
  /// A `FixedPhase` shifted right by this is an index into the frame.
  int indexShift = 0;
  ChunkRamp<float> weight;
};

/// The waveform that one unison copy plays, as a weighted sum of frames: two neighbours of a table at two mip levels,
/// and whatever it is fading from. The weights are given anew for each chunk and ramp from those of the chunk before,
/// so no change of position, level or table can click.
class FrameMix {
 public:
  static constexpr int kCapacity = 20;

  /// Forgets the frames; the next ones start at their full weight.
  void Clear() { layers_.Clear(); }

  /// Starts a chunk that plays what the last one ended on.
  void Hold() {
    if (!moving_) return;
    layers_.RemoveIf([](const FrameLayer& layer) { return layer.weight.to == 0; });
    for (FrameLayer& layer : layers_) layer.weight.from = layer.weight.to;
    moving_ = false;
  }

  /// Starts a chunk that ends on the frames given to `Add`. A frame must stay valid through the first chunk that no
  /// longer adds it. With `fadeIn`, an empty mix ramps up from silence too.
  void Begin(bool fadeIn = false) {
    Hold();
    moving_ = fadeIn || !layers_.empty();
    for (FrameLayer& layer : layers_) layer.weight.to = 0;
  }

  /// `frameSize` is a power of two.
  void Add(const float* frame, int frameSize, float weight) {
    if (weight == 0) return;
    FrameLayer* layer = std::ranges::find(layers_, frame, &FrameLayer::frame);
    if (layer == layers_.end()) layer = Insert({frame, 32 - std::countr_zero(static_cast<unsigned>(frameSize)), {}});
    if (!layer) return;
    layer->weight.to += weight;
    if (!moving_) layer->weight.from = layer->weight.to;
  }

  bool IsEmpty() const { return layers_.empty(); }
  bool IsMoving() const { return moving_; }
  /// Frames of one size lie side by side.
  const FixedVector<FrameLayer, kCapacity>& Layers() const { return layers_; }

 private:
  FrameLayer* Insert(const FrameLayer& layer) {
    if (!layers_.Add(layer)) return nullptr;
    FrameLayer* place = &layers_.back();
    for (; place != layers_.begin() && place[-1].indexShift > layer.indexShift; --place) std::swap(place[-1], *place);
    return place;
  }

  bool moving_ = false;
  FixedVector<FrameLayer, kCapacity> layers_;
};

/// The value between the two middle taps, on a Catmull-Rom curve or on a straight line.
inline Float8 InterpolateTaps(const Taps8& taps, Float8 fraction, bool cubic) {
  return cubic ? CubicRead(taps.a, taps.b, taps.c, taps.d, fraction) : Lerp(taps.b, taps.c, fraction);
}

}  // namespace kvnode
