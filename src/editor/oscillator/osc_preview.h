#pragma once

#include <span>

namespace editor {

struct PageLinks;

/// One cycle of what oscillator `osc` plays at a table position of 0..1, `out.size()` points: its sample's overview
/// in a sample source, else its wavetable. False, leaving `out` alone, when there is nothing to read yet.
bool ReadOscCycle(const PageLinks& links, int osc, double position, std::span<float> out);

/// Bends the cycle of oscillator `osc` by the frequency and ring modulation that the other two, where they are on,
/// apply to it. Nothing for fewer than 2 or more than 1024 points. False while a modulator's table is still loading, so
/// that the caller asks again.
bool ApplyCrossModPreview(const PageLinks& links, int osc, std::span<float> cycle);

/// The oscillator plays one of its samples.
bool IsSampleSource(int source);

}  // namespace editor
