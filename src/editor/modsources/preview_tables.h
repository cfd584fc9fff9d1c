#pragma once

#include <span>

#include "model/shapes/lfo_shape.h"
#include "model/shapes/source_curves.h"

namespace editor {

class EditorContext;

/// An LFO's shape at `phase` (0..1) as its pictures show it, -1..1, by its "Shape" menu index: the fixed waves as
/// they play, a drawn or stepped shape from its table, and a still picture of a held and of a gliding random step.
float LfoPictureValue(int shapeMenuIndex, float phase, const LfoUserShape& user, bool unipolar);

/// The one-pole coefficient that follows a change over `tau` seconds within `dt`.
float OnePoleShare(float dt, float tau);
/// One cycle smoothed as a running LFO smooths it: the filter settles over four turns of the cycle, and the fifth is
/// kept.
void SmoothCycle(std::span<float> values, float share);

/// One cycle of `values.size()` points of an LFO's picture, point i at phase i / size, smoothed as the LFO's "Smooth"
/// amount (0..1) smooths it at `rateHz`.
void SampleLfoCycle(std::span<float> values, int shapeMenuIndex, const LfoUserShape& user, bool unipolar, float smooth,
                    float rateHz);

/// What an LFO's smoothing makes of its picture: the "Smooth" amount (0..1) and, while it smooths at all, the live
/// rate in the steps that a picture follows (else 0).
struct LfoSmoothing {
  float smooth = 0, rate = 0;
  bool Smooths() const;
  bool operator==(const LfoSmoothing&) const = default;
};
LfoSmoothing LfoSmoothingNow(EditorContext& context, int lfo);

/// The 128 points of one LFO cycle that the other displays draw, smoothed as the LFO's "Smooth" amount (0..1)
/// smooths it at `rateHz`.
SourceCurve RenderLfoPicture(int shapeMenuIndex, const LfoUserShape& user, bool unipolar, float smooth, float rateHz);

/// Renders the LFO's picture into the instance's store when anything it depends on changed since this window last
/// published it. Cheap when nothing changed. Editor thread.
void PublishLfoCurve(EditorContext& context, int lfo);

/// A source's published shape brought up to date first, so that a source whose editor is hidden is current too; null
/// for a slot out of range and without an instrument.
const SourceCurve* CurrentSourceCurve(EditorContext& context, int slot);

}  // namespace editor
