#pragma once

#include <array>

#include "editor/sampler/sample_view.h"

namespace editor {

/// The parameter that each marker of the sample view moves, in the order of `SampleMarker`.
inline constexpr std::array<ParamId, 4> kSampleMarkerParams{kSampStart, kSampEnd, kLoopStart, kLoopEnd};
/// The status line below the waveform, in pixels.
inline constexpr float kSampleStatusHeight = 16;

}  // namespace editor
