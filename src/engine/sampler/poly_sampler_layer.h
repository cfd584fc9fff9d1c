#pragma once

#include "engine/effects/convolution/impulse_store.h"
#include "engine/sampler/bus/sampler_bus.h"
#include "engine/sampler/notes/sampler_notes.h"
#include "engine/sampler/sampler_chunk.h"

namespace kvnode {

/// The sampler: it plays the zones of a `SamplerContent` with the settings of `TestParams::sampler`. It takes the
/// wheels and the pressure from `TestParams::performance`. For each sub-block the audio thread runs
///
///   layer.TakeInputs();
///   ... map the parameters ...
///   layer.BeginBlock();
///   for each chunk: ... events ...; layer.Process(chunk);
class PolySamplerLayer {
 public:
  using Zone = kvnode::Zone;
  using SampleBlock = kvnode::SampleBlock;

  /// All four must outlive the layer.
  PolySamplerLayer(const TestParams& params, SamplerContent& content, ImpulseStore& impulse, SamplerReadouts& readouts);

  // Set-up thread, audio stopped.
  /// Silences the layer, and starts the streaming thread.
  void SetSampleRate(double sampleRate);

  // Audio thread.
  /// All sound off. The controllers and the key switch stay.
  void Reset();
  /// Takes over the zones and the impulse response that other threads have published.
  void TakeInputs();
  void BeginBlock();
  /// Renders into `audio`, which must be silent and hold at most `kMaxSubBlock` frames.
  void Process(StereoSpan audio);
  /// In place of `BeginBlock` and `Process`, while the layer is at rest.
  void AdvanceIdle(int frames);
  /// Offline, a voice waits for the disk instead of fading.
  void SetOffline(bool offline) { context_.offline = offline; }

  /// `cents` detunes this note. On a member channel the channel's expression is to be set after it.
  void NoteOn(int key, float velocity, int channel, float cents = 0);
  void NoteOff(int key, int channel, float releaseVelocity);
  void ReleaseAll();
  /// These two do nothing when the instrument has moved that pedal to another controller.
  void SetSustain(bool down);
  void SetSostenuto(bool down);
  /// The pedal's shelf and gain glide in and out with it, so letting go leaves no filter state to clear.
  void SetSoftPedal(bool down) { softPedal_ = down; }
  void SetControllerValue(int controller, int value);
  /// For the voices of that channel.
  void SetChannelExpression(int channel, const ChannelExpression::Values& values);

  bool AnySlotSounding() const { return !asleep_ && slots_.AnySlotSounding(); }
  /// No voice sounds, and nothing rings on.
  bool IsAtRest() const { return asleep_; }
  /// Samples: the impulse response delays the layer while it is in use.
  int Latency() const;

  // Any thread.
  const GrainDisplay& Grains(int voice) const { return slots_.All()[voice].Grains(); }

 private:
  void FollowZones();
  void ResetMidiState();
  void FollowRootNote();
  void FollowTuning();
  void Wake();
  void SleepWhenSilent(StereoSpan audio);
  float ImpulseMix() const;
  void PublishVoices();

  SamplerContext context_;
  ImpulseStore& impulse_;
  SamplerReadouts& readouts_;
  StreamEngine streams_;
  VoiceSlots slots_;
  SamplerNotes notes_;
  SamplerChunk chunk_;
  OnePoleEcho envelopeEcho_;
  SamplerBus bus_;

  int listEpoch_ = 0, instrumentEpoch_ = 0;
  int rootEditGeneration_ = 0, lastPushedRoot_ = -1;
  int tuningVersion_ = -1;
  bool softPedal_ = false;
  bool asleep_ = true, snap_ = true;
  int silentFrames_ = 0;
};

}  // namespace kvnode
