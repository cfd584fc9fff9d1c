#pragma once

#include "model/output_monitors.h"
#include "plugin/audio/level_meters.h"
#include "plugin/audio/preview_player.h"
#include "plugin/audio/restore_mute.h"
#include "plugin/audio/silence_watch.h"

/// What happens to a sub-block between the engine and the host: the audition, the limits, the mute and the meters.
class OutputFinish {
 public:
  explicit OutputFinish(OutputMonitors& monitors) : monitors_(monitors) {}

  // Any thread; each of these says who may do what with it.
  PreviewPlayer& Preview() { return preview_; }
  RestoreMute& Mute() { return mute_; }
  OutputMeter& Meter() { return meter_; }

  // Set-up thread, audio stopped.
  void Reset(double sampleRate);

  // Audio thread.
  void Process(kvnode::StereoSpan audio, const SilenceWatch& silence);

 private:
  OutputMonitors& monitors_;
  PreviewPlayer preview_;
  RestoreMute mute_;
  OutputMeter meter_;
  double sampleRate_ = 44100;
};
