#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "dsp/stereo_span.h"
#include "engine/core/engine_event.h"
#include "engine/core/engine_inputs.h"
#include "engine/core/event_queue.h"
#include "engine/core/sub_block.h"
#include "engine/core/test_params.h"
#include "engine/effects/fx_meters.h"
#include "engine/effects/fx_params.h"
#include "model/engine_readouts.h"
#include "model/grain_display.h"
#include "model/impulse_response.h"
#include "model/note_log.h"
#include "model/output_monitors.h"

namespace kvnode {

class FxRack;
struct FxContext;

/// Everything that turns notes into sound for one plug-in instance. It is large: keep it on the heap.
///
/// There is no lock. Other threads post events, write `Inputs()` and read `Readouts()`; all else belongs to the audio
/// thread, or to the set-up thread while audio is stopped. For each sub-block the audio thread runs
///
///   engine.TakeInputs();
///   ... post this sub-block's events; map the parameters into Params() and EffectParams() ...
///   engine.RenderBlock(output);  // or RenderIdleSubBlock(frames), once IsAtRest() and nothing is to be mapped
class Engine {
 public:
  /// The wavetable library must outlive the engine. Without one it plays the built-in waves.
  explicit Engine(WavetableSource* library = nullptr);
  ~Engine();

  // Set-up thread, audio stopped.

  /// Sizes everything for the rate and leaves the engine silent, with no key or pedal down, but for the sampler's
  /// voices, which play on at a new rate. With `fadeIn` the next 10 ms of output rise from silence. Its buffers hold
  /// one sub-block; `maxBlockFrames`, the host's longest block, only sizes what is mapped ahead for a first block.
  void Prepare(double sampleRate, int maxBlockFrames, bool fadeIn = false);
  /// Runs what is queued, then silences the engine at once, unless `forNewRate`: then `Prepare` follows, which leaves
  /// the sampler's voices playing.
  void Reset(bool forNewRate = false);

  // Any thread; never waits. `offset` counts samples from the start of the next sub-block that is rendered, and an
  // event beyond its end runs after its last sample.

  void PostNoteOn(int note, float velocity, int channel, int offset = 0, NoteOrigin origin = NoteOrigin::Played);
  void PostNoteOff(int note, int channel, float releaseVelocity = kNoReleaseVelocity, int offset = 0,
                   NoteOrigin origin = NoteOrigin::Played);
  /// Lets go of a note as a held key while its voices play on, for a note that two arpeggiators share.
  void PostReleaseKey(int note, int offset = 0);
  void PostSustain(bool down, int offset = 0, PedalTarget target = kPedalBoth);
  void PostSostenuto(bool down, int offset = 0, PedalTarget target = kPedalBoth);
  void PostSoftPedal(bool down, int offset = 0);
  void PostSamplerController(int controller, int value, int offset = 0);
  void PostAllNotesOff(int offset = 0);
  void PostAllSoundOff(int offset = 0);

  /// 0..16383, centred at 8192.
  void PostPitchBend(int bend, int offset = 0);
  /// These take 0..1.
  void PostModWheel(float value, int offset = 0);
  void PostExpression(float value, int offset = 0);
  void PostAftertouch(float value, int offset = 0);
  void PostLastVelocity(float velocity, int offset = 0);
  /// Lanes 0..3 are the first arpeggiator's, 4..7 the second's.
  void PostArpModValue(int lane, float value, int offset = 0);

  /// Per-note expression: post the binding after the note-on. Bend is -1..1, pressure and slide are 0..1.
  void PostNoteChannel(int note, int channel, int offset = 0);
  void PostChannelBend(int channel, float bend, int offset = 0);
  void PostChannelPressure(int channel, float pressure, int offset = 0);
  void PostChannelSlide(int channel, float slide, int offset = 0);
  void PostResetChannelExpression(int offset = 0);

  // Any thread; each of these says who may do what with it.

  EngineInputs& Inputs() { return inputs_; }
  const EngineInputs& Inputs() const { return inputs_; }
  const EngineReadouts& Readouts() const { return readouts_; }
  OutputMonitors& Monitors() { return monitors_; }
  const NoteLog& NoteHistory() const;
  /// The grains that one oscillator sounds in all voices.
  GrainDots CollectOscGrains(int oscillator) const;
  GrainDots CollectSamplerGrains() const;
  /// One of the six racks, for its meters and displays. Which source a rack serves can change with the sends.
  FxRack& Rack(BusRow row);
  FineSpectrum& SamplerSpectrum();

  // Any thread but the audio thread.

  /// Null takes the response away.
  void LoadImpulseResponse(std::shared_ptr<const ImpulseResponse> impulse);
  std::shared_ptr<const ImpulseResponse> StoredImpulseResponse() const;

  // Audio thread.

  /// Takes over what other threads wrote to `Inputs()`.
  void TakeInputs();
  TestParams& Params() { return params_; }
  FxParams& EffectParams() { return fxParams_; }
  /// The compressor's side-chain for the next RenderBlock only, at least as long as that block.
  void SetCompressorKey(const float* left, const float* right);
  /// The host waits for the render, so streamed samples are waited for instead of faded when the disk is late, and
  /// helper threads instead of sounding a group's last chunk again.
  void SetOffline(bool offline);
  /// While the drone sounds, the tone pads play at full level instead of the last key's velocity.
  void SetPreviewActive(bool active);
  /// The audio input was heard in this sub-block, which keeps the global LFOs running.
  void SetInputSounding(bool sounding) { inputSounding_ = sounding; }

  /// Overwrites `output`, of at most kMaxSubBlock frames, with finite samples. True when they are silent. Without
  /// `publishing` the readouts wait for PublishDueReadouts, so that a host block of several sub-blocks, which is
  /// rendered in one go, publishes once.
  bool RenderBlock(StereoSpan output, bool publishing = true);
  /// Publishes the readouts that RenderBlock left to wait, if any.
  void PublishDueReadouts();
  /// Lets the clocks and the free-running modulators go on without rendering.
  void RenderIdleSubBlock(int frames);

  /// A voice, the sampler, the audio input or the tail of the output is sounding.
  bool IsActive() const;
  /// No voice sounds, no event waits and every bus sleeps: rendering would give silence.
  bool IsAtRest() const;
  /// The latency in samples at the current `Params()` and `EffectParams()`, also before they were rendered with.
  int FxLatency() const;
  /// The highest pitch that an oscillator plays, on the MIDI note scale with tuning and bend; -1 when none does.
  float HighestSoundingPitch() const;
  int HeldNoteCount() const;
  /// Not 0 while the note is held on some channel.
  uint16_t HeldChannelMask(int note) const;
  /// Whether a note started since the last call.
  bool TakeNoteStartFlag();
  /// Whether the voice of this drone or tone-pad note was stolen since the last call.
  bool TakeEndedNote(int note);

  /// Samples rendered or idled so far: the clock of the logged notes.
  int64_t SamplePosition() const { return samplePosition_; }
  /// The notes played since ClearMidiOut, the first 1024 of them.
  std::span<const LoggedNote> MidiOut() const;
  void ClearMidiOut();

 private:
  struct Parts;

  void LatchBeatPhase();
  void ApplyVoiceSettings();
  void RenderChunks(int frames);
  void ModulateChunk(int offset, int frames);
  void RenderVoices(int offset, int frames);
  bool MixDown(StereoSpan output);
  /// For a sub-block of `frames`.
  const FxContext& EffectContext(int frames);
  void AdvanceClocks(int frames);
  void PublishReadouts();

  TestParams params_;
  FxParams fxParams_;
  EngineInputs inputs_;
  EventQueue events_;
  EngineReadouts readouts_;
  OutputMonitors monitors_;
  int64_t samplePosition_ = 0;
  bool inputSounding_ = false;
  bool readoutsDue_ = false;
  bool offline_ = false;
  /// Events stayed queued past the end of a block, as a helper was still inside a late group.
  bool eventsHeldOver_ = false;
  std::unique_ptr<Parts> parts_;
};

}  // namespace kvnode
