#pragma once

#include "dsp/stereo_span.h"
#include "engine/audioin/audio_input_settings.h"
#include "engine/audioin/yin_tracker.h"

namespace kvnode {

/// How long the input's modes take to come and go.
inline constexpr double kInputFadeSeconds = 0.005;
/// The time constant of the voice effects' mix controls.
inline constexpr double kInputMixSeconds = 0.01;

/// One sub-block as an input mode sees it.
struct InputBlock {
  const AudioInputSettings& settings;
  const YinTracker& tracker;
  StereoSpan input;     ///< With the input gain applied. The mode may overwrite it.
  StereoSpan output;    ///< Holds the synthesizer's sound, and takes the result.
  const float* volume;  ///< The master gain of each sample, which the synthesizer's sound already has.
  bool vocoderReversed;
  bool playerHoldsKeys;

  float MonoInput(int i) const { return 0.5f * (input.left[i] + input.right[i]); }
  void SetMonoOutput(int i, float sample) const { output.left[i] = output.right[i] = sample; }
};

/// One way of making the audio input heard.
class InputMode {
 public:
  virtual ~InputMode() = default;

  // Set-up thread.
  virtual void Prepare(double sampleRate) = 0;

  // Audio thread.
  /// Comes when the mode begins and with every note, so that nothing of an earlier phrase is carried over.
  virtual void Reset() = 0;
  virtual void Process(const InputBlock& block) = 0;
  /// Fixed by `Prepare`.
  virtual int Latency() const { return 0; }
};

}  // namespace kvnode
