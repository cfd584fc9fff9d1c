#pragma once

#include "dsp/phase_warp.h"
#include "engine/voice/oscillator/unison_stack.h"

namespace kvnode {

/// How an oscillator reads its frames.
struct ReadStyle {
  const WarpChain& warp;
  bool cubic = true;
};

/// Renders a whole chunk of one stack into one lane of `out`, eight consecutive samples of one copy at a time. This is
/// the fast way, open to every stack whose phases are known in advance: no phase modulation, feedback, sync or jitter.
/// The stack's phases are left as they are.
void ReadStackBlock(const StackPlan& stack, const ReadStyle& style, int frames, int lane, SourceRun& out);

}  // namespace kvnode
