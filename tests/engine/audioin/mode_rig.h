#pragma once

#include <algorithm>
#include <array>

#include "engine/audioin/input_analysis.h"
#include "engine/audioin/input_mode.h"
#include "engine/core/sub_block.h"
#include "support/measure.h"

namespace kvnode {

/// One input mode as the input stage runs it, at a volume of 1: the analysis hears each sub-block first.
template <class Mode>
struct ModeRig {
  explicit ModeRig(double sampleRate = test::kRate) {
    analysis.Prepare(sampleRate);
    mode.Prepare(sampleRate);
  }

  /// `synth` is what the synthesizer plays, which the mode may take and replaces; silence when it is left out.
  test::Signal Run(test::SignalView input, test::SignalView synth = {}) {
    test::Signal output(input.size());
    std::array<float, kMaxSubBlock> left, right, outLeft, outRight, volume;
    volume.fill(1);
    for (size_t start = 0; start + kMaxSubBlock <= input.size(); start += kMaxSubBlock) {
      std::copy_n(&input[start], kMaxSubBlock, left.begin());
      std::copy_n(&input[start], kMaxSubBlock, right.begin());
      for (float* channel : {outLeft.data(), outRight.data()}) {
        if (synth.empty()) {
          std::fill_n(channel, kMaxSubBlock, 0.0f);
        } else {
          std::copy_n(&synth[start], kMaxSubBlock, channel);
        }
      }
      const StereoSpan heard = {left.data(), right.data(), kMaxSubBlock};
      analysis.Analyse(settings.tracker, heard, sources);
      mode.Process({.settings = settings,
                    .tracker = analysis.Tracker(),
                    .input = heard,
                    .output = {outLeft.data(), outRight.data(), kMaxSubBlock},
                    .volume = volume.data(),
                    .vocoderReversed = false,
                    .playerHoldsKeys = playerHoldsKeys});
      std::copy(outLeft.begin(), outLeft.end(), output.begin() + start);
    }
    return output;
  }

  Mode mode;
  InputAnalysis analysis;
  AudioInFeatures sources;
  AudioInputSettings settings;
  bool playerHoldsKeys = false;
};

}  // namespace kvnode
