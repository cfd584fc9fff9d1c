/*
 * Finishes each sub-block in a fixed order: the audition is added before the clip, and the meter
 * comes after the last limit, so it measures what leaves.
 */
#include "plugin/audio/output_finish.h"

#include "plugin/audio/output_limits.h"

void OutputFinish::Reset(double sampleRate) {
  sampleRate_ = sampleRate;
  mute_.Reset(sampleRate);
}

void OutputFinish::Process(kvnode::StereoSpan audio, const SilenceWatch& silence) {
  preview_.AddTo(audio, sampleRate_);
  if (!silence.IsQuiet(audio.frames)) SoftClip(audio);
  monitors_.Feed(audio, sampleRate_, silence.IsWorthShowing());
  mute_.Process(audio);
  SafetyLimit(audio);
  if (monitors_.outputCaptureOn) meter_.Feed(audio);
}
