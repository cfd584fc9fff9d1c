#pragma once

#include <memory>

#include "dsp/smoothed.h"
#include "engine/audioin/direct_modes.h"
#include "engine/audioin/input_capture.h"
#include "engine/audioin/input_mode_switch.h"
#include "engine/audioin/pitch_track_notes.h"

namespace kvnode {

/// All that becomes of the host's audio input: modulation sources, notes and the compressor's key before the engine
/// renders a sub-block, and the sound of the chosen mode after it.
class AudioInputStage {
 public:
  AudioInputStage(const ParamValues& values, Engine& engine);

  // Set-up thread, audio stopped.
  /// Lets go of the sung note through the engine's queue, before a reset that may leave the sampler's voices playing.
  void ReleaseTrackedNote() { notes_.Release(engine_); }
  /// With the engine silent, or after ReleaseTrackedNote.
  void Prepare(double sampleRate);

  // Any thread.
  /// What the chosen mode adds while an input is connected.
  int Latency() const;

  // Audio thread, both in every sub-block, also an idle one.
  /// Both channels are null when there is no input. `droneNote` is the editor's note, or -1.
  void BeforeRender(const float* left, const float* right, int frames, int droneNote);
  /// True when the input is heard in the output.
  bool AfterRender(StereoSpan output);

  // Audio thread.
  /// After all sound was cut: a pitch that is still heard starts its note anew.
  void ForgetTrackedNote() { notes_.Prepare(sampleRate_); }

 private:
  InputMode* Processor(InputModeId mode) const { return modes_[static_cast<int>(mode)]; }
  void Listen(int frames, int droneNote);
  void RenderMode(InputModeSwitch::Choice choice, StereoSpan output);
  void Limit(StereoSpan output);

  const ParamValues& values_;
  Engine& engine_;
  double sampleRate_ = 48000;
  AudioInputSettings settings_;
  bool hasInput_ = false;
  InputBuffer input_, key_;
  InputMonoFallback monoFallback_;
  InputAnalysis analysis_;
  PitchTrackNotes notes_;
  InputModeSwitch switch_;
  InputModeSwitch::Choice lastRendered_;
  InputMix mix_;
  std::vector<std::unique_ptr<InputMode>> effects_;
  std::array<InputMode*, kInputModeCount> modes_{};  ///< Null where a mode makes no sound of its own.
  Smoothed inputGain_, masterGain_;
  float limiterGain_ = 1;
};

}  // namespace kvnode
