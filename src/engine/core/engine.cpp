#include "engine/core/engine.h"

#include <cmath>

#include "dsp/denormals.h"
#include "engine/core/engine_parts.h"

namespace kvnode {
namespace {

constexpr float kLowestTrackingHz = 20;
constexpr float kFastestFxTempoBpm = 999;

/// Oscillators that play monophonically in a polyphonic sound each call for the layer voice of their mode.
unsigned LayerMask(const TestParams& params) {
  if (params.voice.voiceMode != 0) return 0;
  unsigned mask = 0;
  for (const OscSettings& osc : params.osc) {
    if (osc.voiceMode != 0) mask |= 1u << osc.voiceMode;
  }
  return mask;
}

}  // namespace

Engine::Engine(WavetableSource* library)
    : inputs_(library), parts_(std::make_unique<Parts>(params_, inputs_, readouts_)) {
  TakeInputs();
}

Engine::~Engine() = default;

void Engine::Prepare(double sampleRate, bool fadeIn) {
  const ScopedNoDenormals noDenormals;
  Parts& parts = *parts_;
  parts.sampleRate = sampleRate;
  readouts_.sampleRate = static_cast<float>(sampleRate);
  parts.voices.Prepare(sampleRate);
  parts.modulation.Prepare(sampleRate);
  parts.notes.Prepare(sampleRate);
  parts.sampler.SetSampleRate(sampleRate);
  parts.samplerFeed.Prepare(sampleRate);
  inputs_.reverbImpulse.Prepare(sampleRate);
  parts.mixer.Prepare(sampleRate);
  parts.busFilters.Prepare(sampleRate);
  parts.panWidth.Prepare(sampleRate);
  parts.finish.Prepare(sampleRate, fadeIn);
  // The sampler's voices play on at the new rate.
  parts.SilenceAllButSampler();
}

void Engine::Reset(bool forNewRate) {
  if (parts_->sampleRate == 0) return;
  const ScopedNoDenormals noDenormals;
  if (!forNewRate) PostAllSoundOff();
  parts_->notes.SetTime(samplePosition_, 0);
  events_.DispatchRemaining(*parts_);
  PublishReadouts();
}

void Engine::TakeInputs() {
  inputs_.Take(params_);
  parts_->sampler.TakeInputs();
  if (inputs_.fxOrder.Update()) parts_->mixer.SetOrder(inputs_.fxOrder.Current());
}

bool Engine::RenderBlock(StereoSpan output, bool publishing) {
  Parts& parts = *parts_;
  output.Clear();
  if (parts.sampleRate == 0) return true;
  output.frames = std::min(output.frames, kMaxSubBlock);
  const ScopedNoDenormals noDenormals;

  LatchBeatPhase();
  ApplyVoiceSettings();
  parts.modulation.SetUp();
  parts.sampler.BeginBlock();
  parts.mixer.ClearSources(output.frames);
  RenderChunks(output.frames);
  const bool silent = MixDown(output);

  AdvanceClocks(output.frames);
  readoutsDue_ = true;
  if (publishing) PublishDueReadouts();
  readouts_.renderedBlockCount.Add(1);
  return silent;
}

void Engine::PublishDueReadouts() {
  if (!readoutsDue_) return;
  readoutsDue_ = false;
  parts_->modulation.Publish();
  PublishReadouts();
}

void Engine::RenderIdleSubBlock(int frames) {
  Parts& parts = *parts_;
  if (parts.sampleRate == 0) return;
  const ScopedNoDenormals noDenormals;
  LatchBeatPhase();
  parts.mixer.AdvanceIdleChains(fxParams_, EffectContext(), frames);
  parts.sampler.AdvanceIdle(frames);
  const int chunkFrames = ControlChunkFrames(parts.sampleRate);
  for (int offset = 0; offset < frames; offset += chunkFrames) {
    parts.modulation.AdvanceFreeRunning(std::min(chunkFrames, frames - offset));
  }
  AdvanceClocks(frames);
  readouts_.active = IsActive();
}

void Engine::ApplyVoiceSettings() {
  const VoiceSettings& settings = params_.voice;
  VoiceManager& manager = parts_->voiceManager;
  parts_->voices.SetOversampling(params_.filterOversampling);
  manager.SetMonoMode(static_cast<VoiceManager::Mode>(settings.voiceMode));
  manager.SetLayerMask(LayerMask(params_));
  manager.Allocator().SetNotePriority(static_cast<NotePriority>(settings.notePriority));
  manager.Allocator().SetShortStealFade(settings.steal);
  manager.Allocator().SetPolyphony(std::clamp(settings.maxVoices, 1, VoiceManager::kMaxPolyphony));
}

void Engine::RenderChunks(int frames) {
  Parts& parts = *parts_;
  const int chunkFrames = ControlChunkFrames(parts.sampleRate);
  for (int offset = 0; offset < frames;) {
    parts.notes.SetTime(samplePosition_, offset);
    events_.DispatchEvents(offset, parts);
    // A chunk ends at the next event, which makes events sample-accurate.
    const int end = std::min({offset + chunkFrames, frames, events_.NextEventOffset(offset + 1)});
    ModulateChunk(offset, end - offset);
    RenderVoices(offset, end - offset);
    parts.sampler.Process(parts.mixer.Source(BusRow::Sampler).Slice(offset, end - offset));
    parts.busFilters.Process(params_, parts.voices.LastNoteFrequency(), parts.mixer, offset, end - offset);
    offset = end;
  }
  parts.notes.SetTime(samplePosition_, frames);
  events_.DispatchRemaining(parts);
}

void Engine::ModulateChunk(int offset, int frames) {
  Parts& parts = *parts_;
  parts.modulation.AdvanceChunk(offset, frames,
                                {.engineActive = IsActive(),
                                 .voicesSounding = parts.voiceManager.CountSoundingVoices() > 0,
                                 .keysHeld = HeldNoteCount() > 0});
  const float widthKnob = Clamp01(params_.voice.stereoWidthBase + params_.modOffset[ModDestId::StereoWidth]);
  parts.panWidth.AddChunk({.frames = frames,
                           .pan = params_.modOffset[ModDestId::Pan],
                           .width = 2 * widthKnob,
                           .widthFactor = parts.modulation.Lfos().WidthFactor()});
}

void Engine::RenderVoices(int offset, int frames) {
  VoiceOutputs outputs;
  for (int row = 0; row < kVoiceBusRows; ++row) {
    const StereoSpan chunk = parts_->mixer.Source(static_cast<BusRow>(row)).Slice(offset, frames);
    outputs[2 * row] = chunk.left;
    outputs[2 * row + 1] = chunk.right;
  }
  VoiceLoop& voices = parts_->voices;
  MultiCorePool::ParallelFor(voices.BeginChunk(frames), [&voices](int group) { voices.RenderGroup(group); });
  voices.MixChunk(outputs);
}

bool Engine::MixDown(StereoSpan output) {
  Parts& parts = *parts_;
  const FxContext& context = EffectContext();
  const SamplerFeed::Outcome fed =
      parts.samplerFeed.Process(params_, context.analysing, parts.mixer.Source(BusRow::Sampler));
  if (fed.dropped) parts.busFilters.ResetSampler();
  if (fed.leftArpeggiator) parts.sampler.ReleaseAll();
  parts.mixer.SetSamplerLatency(parts.sampler.Latency());
  parts.mixer.MixSources(params_.sends, fxParams_, context, output);
  parts.panWidth.Process(output);
  parts.mixer.RunMaster(params_.sends, fxParams_, context, output);
  SetCompressorKey(nullptr, nullptr);

  const MasterFinish::Result result = parts.finish.Process(params_.voice.masterGain, output);
  if (result == MasterFinish::Result::Broken) {
    parts.mixer.Reset();
    parts.busFilters.Reset();
  }
  return result != MasterFinish::Result::Audible;
}

const FxContext& Engine::EffectContext() {
  FxContext& context = parts_->fxContext;
  context.samplePosition = samplePosition_;
  context.phraseStart = parts_->notes.PhraseStartTime();
  context.tempoBpm = Min(static_cast<float>(TempoOrDefault(params_.clock.tempoBpm)), kFastestFxTempoBpm);
  context.impulse = inputs_.reverbImpulse.Take();
  context.analysing = monitors_.outputCaptureOn;
  if (const float hz = parts_->voices.LastNoteFrequency(); hz > kLowestTrackingHz) context.trackingHz = hz;
  return context;
}

void Engine::LatchBeatPhase() {
  if (params_.clock.hostBeatPhase >= 0) parts_->beatPhase = params_.clock.hostBeatPhase;
  params_.performance.beatPhaseAtBlockStart = static_cast<float>(parts_->beatPhase);
}

void Engine::AdvanceClocks(int frames) {
  samplePosition_ += frames;
  const double beats = parts_->beatPhase + static_cast<double>(params_.clock.beatPhaseIncrement) * frames;
  parts_->beatPhase = beats - std::floor(beats);
  readouts_.tempoBpm = params_.clock.tempoBpm;
  readouts_.beatsPerBar = params_.clock.beatsPerBar;
}

void Engine::PublishReadouts() {
  const Parts& parts = *parts_;
  readouts_.playedVoices = parts.voiceManager.CountPlayedVoices();
  readouts_.soundingVoices = parts.voiceManager.CountSoundingVoices();
  readouts_.polyphony = parts.voiceManager.Allocator().Polyphony();
  readouts_.heldNoteCount = HeldNoteCount();
  readouts_.lastNoteFrequency = parts.voices.LastNoteFrequency();
  readouts_.highestSoundingPitch = HighestSoundingPitch();
  readouts_.filterOversampling = params_.filterOversampling;
  for (int filter = 0; filter < std::ssize(readouts_.filters); ++filter) {
    const FilterDisplay display = parts.voices.FilterDisplayOf(filter);
    if (std::isfinite(display.cutoffHz)) readouts_.filters[filter].cutoffHz = Clamp(display.cutoffHz, 20, 20000);
    readouts_.filters[filter].q = Clamp(FiniteOrZero(display.q), 0, 25);
  }
  for (int row = 0; row < kVoiceBusRows; ++row) readouts_.busOwner[row] = parts.mixer.Owner(row);
  readouts_.active = IsActive();
  readouts_.tailActive = parts.finish.IsTailActive();
}

}  // namespace kvnode
