#pragma once

#include <array>

#include "editor/sampler/sample_view.h"

namespace editor {

/// The parameter that each marker of the sample view moves, in the order of `SampleMarker`.
inline constexpr std::array<ParamId, 4> kSampleMarkerParams{kSampStart, kSampEnd, kLoopStart, kLoopEnd};
/// The status line below the waveform, in pixels.
inline constexpr float kSampleStatusHeight = 16;
/// The labels in the waveform's top corners start below the markers' two rows of tags and live chop's banner, which
/// may reach either edge; in pixels.
inline constexpr float kCornerLabelTop = 28;

}  // namespace editor
