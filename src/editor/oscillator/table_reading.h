#pragma once

#include <cstddef>

namespace editor {

class ParamEdits;

/// Whether the oscillator's wavetable goes unread, so that what shapes the table (phase, feedback, spectral morph and
/// the warps) changes nothing heard: a source that reads the sample, whole or in grains, or grains alone over the
/// table at full granular mix. Editor thread.
bool OscReadsNoTable(const ParamEdits& params, std::size_t osc);

}  // namespace editor
