#include "plugin/audio/renderer.h"

#include <chrono>
#include <thread>

#include "base/realtime_checks.h"
#include "dsp/denormals.h"
#include "plugin/audio/filter_oversampling.h"
#include "plugin/params/chosen_wavetables.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLongestOfflineWaitMs = 30000;

/// Takes the messages before `end` off the front.
std::span<const MidiMessage> TakeBefore(std::span<const MidiMessage>& midi, int end) {
  const std::span due(midi.begin(), std::ranges::lower_bound(midi, end, {}, &MidiMessage::offset));
  midi = midi.subspan(due.size());
  return due;
}

}  // namespace

Renderer::Renderer(const ParamValues& values, kvnode::Engine& engine, Performance& performance)
    : values_(values),
      engine_(engine),
      performance_(performance),
      mapper_(values, engine.Params(), engine.EffectParams()),
      audioIn_(values, engine),
      finish_(engine.Monitors()),
      midiIn_(performance, restoreFade_, finish_.Preview()) {}

void Renderer::Reset(const ProcessSetup& setup) {
  const kvnode::ScopedNoDenormals noDenormals;
  const bool changed = setup.sampleRate != sampleRate_ || setup.maxBlockFrames != preparedBlockFrames_;
  // The output fades in after a prepare only when this reset cut sound, because the fade is there to hide that cut:
  // after silence it would only soften the first 10 ms of the next note.
  const bool cutsSound = changed && engine_.IsActive();
  // The sampler's voices play on at a new rate, and their keys are still down.
  const bool keepsKeys = sampleRate_ > 0 && setup.sampleRate != sampleRate_;
  sampleRate_ = setup.sampleRate;
  preparedBlockFrames_ = setup.maxBlockFrames;
  controlTickPhase_ = 0;
  inputConnected_ = setup.inputConnected;

  // The reset is as good a silence as the one that a restore was heading for, and spares the first note the fade.
  const bool restores = restoreFade_.Reset(setup.sampleRate);
  const bool keepsPedalsAndPads = restoreFade_.TakeKeep() == RestoreFade::Keep::PedalsAndPads || !restores;
  midiIn_.Reset();
  performance_.Prepare(setup.sampleRate);
  if (!keepsKeys) performance_.ForgetNotes(keepsPedalsAndPads);
  // Nothing would end a sampler voice that the sung note holds.
  audioIn_.ReleaseTrackedNote();
  engine_.Reset(changed);
  if (changed) engine_.Prepare(setup.sampleRate, setup.maxBlockFrames, cutsSound);
  audioIn_.Prepare(setup.sampleRate);
  performance_.PressHeldPedals();
  engine_.ClearMidiOut();
  midiOut_.EndNotesInNextBlock();

  declick_.Reset(setup.sampleRate, cutsSound);
  finish_.Reset(setup.sampleRate);
  silence_.AddSound();
  engine_.TakeInputs();
  MapSettings({}, 0);
}

void Renderer::ProcessBlock(const AudioBlock& block) {
  const kvnode::ScopedNoDenormals noDenormals;
  const int frames = block.output.frames;
  offline_ = block.offline;
  engine_.SetOffline(block.offline);
  if (block.inputLeft && engine_.Monitors().outputCaptureOn)
    inputMeter_.Feed(block.inputLeft, block.inputRight, frames);
  midiOut_.BeginBlock(values_.GetBool(kMidiOut), *block.midiOut, frames);

  const int64_t blockStartSample = engine_.SamplePosition();
  std::span<const MidiMessage> midi = block.midiIn;
  int start = 0;
  do {
    const int length = std::min(frames - start, kvnode::kMaxSubBlock - controlTickPhase_);
    const bool isLast = start + length == frames;
    RenderSubBlock({.inputLeft = block.inputLeft ? block.inputLeft + start : nullptr,
                    .inputRight = block.inputRight ? block.inputRight + start : nullptr,
                    .output = block.output.Slice(start, length),
                    .midi = isLast ? midi : TakeBefore(midi, start + length),
                    .start = start,
                    .time = block.time.After(start, sampleRate_)});
    // Each sub-block's notes go out as it ends, at their offsets in the host's block: the host gets the same list as
    // from one send after the last, and the engine's log need hold no more than a sub-block.
    midiOut_.Send(engine_.MidiOut(), blockStartSample);
    engine_.ClearMidiOut();
    controlTickPhase_ = (controlTickPhase_ + length) % kvnode::kMaxSubBlock;
    start += length;
  } while (start < frames);
  engine_.PublishDueReadouts();
  if (idleLatencyDue_) currentLatency_ = engine_.FxLatency();
  idleLatencyDue_ = false;
}

void Renderer::RenderSubBlock(const SubBlock& block) {
  const kvnode::StereoSpan output = block.output;
  if (offline_) WaitForLoads();
  const Clock::time_point began = Clock::now();
  TakeInputs();
  PlayEvents(block);
  if (output.frames == 0) return;
  performance_.RunArpeggiators(output.frames, block.time);

  audioIn_.BeforeRender(block.inputLeft, block.inputRight, output.frames, performance_.GetDrone().Note());
  silence_.BeginSubBlock();
  if (CanIdle()) {
    output.Clear();
    mapper_.UpdateBeatClock(Context(block.time));
    engine_.RenderIdleSubBlock(output.frames);
    // An impulse that comes or goes changes the latency, and the host should not first hear of it during a note.
    idleLatencyDue_ = true;
  } else {
    RenderEngine(block);
  }
  if (audioIn_.AfterRender(output)) silence_.AddSound();
  finish_.Process(output, silence_);
  load_.AddSubBlock(std::chrono::duration<double>(Clock::now() - began).count(), output.frames / sampleRate_);
}

void Renderer::WaitForLoads() {
  OSTRALUNE_MAY_BLOCK("waiting for loads in an offline render, which must not leave them out");
  if (conditions_.startRequestedLoads) conditions_.startRequestedLoads();
  for (int waited = 0; waited < kLongestOfflineWaitMs && conditions_.pendingLoadJobs.InUse(); ++waited)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  LoadChosenWavetables(values_, engine_.Inputs().wavetables.Library());
}

void Renderer::TakeInputs() {
  const uint32_t routeRevision = engine_.Params().routes.revision;
  engine_.TakeInputs();
  if (engine_.Params().routes.revision != routeRevision) Wake();
}

void Renderer::PlayEvents(const SubBlock& block) {
  // Nobody hears an offline render of silence being cut, and it should not lose the start of its first note.
  const bool needsNoFade = offline_ && !engine_.IsActive() && !conditions_.pendingLoadJobs.InUse();
  if (restoreFade_.BeginSubBlock(needsNoFade)) {
    if (needsNoFade) Mute().CancelIfReleased();
    engine_.PostAllSoundOff();
    audioIn_.ForgetTrackedNote();
    performance_.ForgetNotes(restoreFade_.TakeKeep() == RestoreFade::Keep::PedalsAndPads);
    performance_.PressHeldPedals();
  }
  performance_.BeginSubBlock(block.output.frames);
  midiIn_.BeginSubBlock();
  for (MidiMessage message : block.midi) {
    message.offset = std::clamp(message.offset - block.start, 0, std::max(block.output.frames - 1, 0));
    midiIn_.ProcessMidiMsg(message);
  }
}

bool Renderer::CanIdle() const {
  return silence_.MayIdle() && !declick_.IsRunning() && !restoreFade_.IsRunning() &&
         !performance_.HasArpeggiatorNotes() && values_.GetInt(kAudioInMode) == 0 && engine_.IsAtRest();
}

void Renderer::RenderEngine(const SubBlock& block) {
  MapSettings(block.time, block.output.frames);
  if (engine_.RenderBlock(block.output, false)) {
    silence_.AddSilence(block.output.frames);
  } else {
    silence_.AddSound();
  }
  declick_.Process(block.output);
  restoreFade_.Process(block.output);
}

void Renderer::MapSettings(const TimeInfo& time, int frames) {
  mapper_.Update(Context(time), frames);
  int& oversampling = engine_.Params().filterOversampling;
  oversampling = FilterOversamplingFactor(values_.GetInt(kOversample), engine_.HighestSoundingPitch(), oversampling);
  currentLatency_ = engine_.FxLatency() + (inputConnected_ ? audioIn_.Latency() : 0);
  idleLatencyDue_ = false;
}

kvnode::MappingContext Renderer::Context(const TimeInfo& time) const {
  return {.time = time, .sampleRate = sampleRate_, .engineQuality = conditions_.engineQuality};
}
