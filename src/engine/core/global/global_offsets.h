#pragma once

namespace kvnode {

struct TestParams;

/// Applies `modOffset` to the settings that follow it from chunk to chunk instead of waiting for the next mapping:
/// those of the LFOs and envelopes, the tuning and the unison spreads. Audio thread.
void ApplyGlobalOffsets(TestParams& params);

}  // namespace kvnode
