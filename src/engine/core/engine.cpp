#include "engine/core/engine.h"

#include <chrono>
#include <cmath>
#include <utility>

#include "dsp/denormals.h"
#include "engine/core/engine_parts.h"

namespace kvnode {
namespace {

constexpr float kLowestTrackingHz = 20;
constexpr float kFastestFxTempoBpm = 999;

/// How long the audio thread waits for a helper that is inside a group, beyond twice the time that its own groups took:
/// a quarter of the chunk's length, and at least a quarter of a millisecond, which a helper that keeps its core does
/// not need. A group that takes longer sounds its last chunk once more.
constexpr double kHelperPatienceShare = 0.25;
constexpr std::chrono::nanoseconds kLeastHelperPatience = std::chrono::microseconds(250);

std::chrono::nanoseconds HelperPatience(int frames, double sampleRate) {
  const std::chrono::duration<double> share(kHelperPatienceShare * frames / sampleRate);
  return std::max(kLeastHelperPatience, std::chrono::duration_cast<std::chrono::nanoseconds>(share));
}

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

Engine::~Engine() { parts_->voices.WaitForHelpers(); }

void Engine::Prepare(double sampleRate, int maxBlockFrames, bool fadeIn) {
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
  parts.mixer.Prepare(sampleRate, maxBlockFrames);
  parts.busFilters.Prepare(sampleRate);
  parts.panWidth.Prepare(sampleRate);
  parts.finish.Prepare(sampleRate, fadeIn);
  // The sampler's voices play on at the new rate.
  parts.SilenceAllButSampler();
}

void Engine::Reset(bool forNewRate) {
  if (parts_->sampleRate == 0) return;
  const ScopedNoDenormals noDenormals;
  parts_->voices.WaitForHelpers();
  if (!forNewRate) PostAllSoundOff();
  parts_->notes.SetTime(samplePosition_, 0);
  events_.DispatchRemaining(*parts_);
  PublishReadouts();
}

void Engine::TakeInputs() {
  // A helper that is still inside a late group reads what was taken before; it is let go once none is.
  if (parts_->voices.HoldsVoices()) return;
  // What the voice groups owe reads the shapes and samples that the data points at as they stand.
  if (parts_->voices.RunsBehind() && inputs_.ChangesDataInPlace()) parts_->voices.CatchUpAll();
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

  // A group still late from a render in real time is waited for as well.
  if (offline_) parts.voices.WaitForHelpers();
  LatchBeatPhase();
  if (!parts.voices.HoldsVoices()) ApplyVoiceSettings();
  parts.modulation.SetUp();
  parts.sampler.BeginBlock();
  parts.mixer.ClearSources(output.frames);
  RenderChunks(output.frames);
  const bool silent = MixDown(output);

  AdvanceClocks(output.frames);
  readoutsDue_ = true;
  if (publishing) PublishDueReadouts();
  readouts_.renderedBlockCount.Add(1);
  readouts_.lateVoiceGroups = parts.voices.LateRenders();
  readouts_.lateVoiceChunks = parts.voices.SatOutChunks();
  readouts_.owedVoiceStarts = parts.voices.OwedStarts();
  return silent;
}

void Engine::PublishDueReadouts() {
  // The readouts look into the voices, which wait for a late helper.
  if (!readoutsDue_ || parts_->voices.HoldsVoices()) return;
  readoutsDue_ = false;
  parts_->modulation.Publish();
  PublishReadouts();
}

void Engine::RenderIdleSubBlock(int frames) {
  Parts& parts = *parts_;
  if (parts.sampleRate == 0) return;
  const ScopedNoDenormals noDenormals;
  LatchBeatPhase();
  // As in a render, the chains are given the position of the block's first sample, and the clocks move on after
  // them: an effect that syncs to the song then stands where a rendered block would have left it.
  parts.mixer.AdvanceIdleChains(fxParams_, EffectContext(frames), frames);
  parts.sampler.AdvanceIdle(frames);
  const int chunkFrames = ControlChunkFrames(parts.sampleRate);
  for (int offset = 0; offset < frames; offset += chunkFrames) {
    parts.modulation.AdvanceFreeRunning(std::min(chunkFrames, frames - offset));
  }
  // A smoothed offset that the last rendered chunk left short of its routes' value would stay there, on the displays
  // and in the next note's first chunk.
  if (parts.modulation.Settle()) readoutsDue_ = true;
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
    // While a helper is still inside a late group, the events wait; those left from a block before go first.
    if (!parts.voices.HoldsVoices()) {
      if (std::exchange(eventsHeldOver_, false)) events_.DispatchRemaining(parts);
      events_.DispatchEvents(offset, parts);
    }
    // A chunk ends at the next event, which makes events sample-accurate.
    const int end = std::min({offset + chunkFrames, frames, events_.NextEventOffset(offset + 1)});
    ModulateChunk(offset, end - offset);
    RenderVoices(offset, end - offset);
    parts.sampler.Process(parts.mixer.Source(BusRow::Sampler).Slice(offset, end - offset));
    parts.busFilters.Process(params_, parts.voices.LastNoteFrequency(), parts.mixer, offset, end - offset);
    offset = end;
  }
  parts.notes.SetTime(samplePosition_, frames);
  if (parts.voices.HoldsVoices()) {
    eventsHeldOver_ = true;
  } else {
    eventsHeldOver_ = false;
    events_.DispatchRemaining(parts);
  }
}

void Engine::ModulateChunk(int offset, int frames) {
  Parts& parts = *parts_;
  parts.modulation.AdvanceChunk(offset, frames,
                                {.engineActive = IsActive(),
                                 .voicesSounding = parts.voiceManager.AnyVoiceSounding(),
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
  const VoiceLoop::Chunk chunk = voices.BeginChunk(frames, MultiCorePool::RunningHelpers() > 0);
  if (chunk.shared) {
    // A render that the host waits for has time for a helper that lost its core, and must not sound a chunk twice.
    const std::chrono::nanoseconds patience =
        offline_ ? MultiCorePool::kUntilDone : HelperPatience(frames, parts_->sampleRate);
    MultiCorePool::ParallelFor(chunk.count, chunk.job, chunk.context, patience);
  } else {
    for (int item = 0; item < chunk.count; ++item) chunk.job(chunk.context, item);
  }
  voices.MixChunk(outputs);
}

bool Engine::MixDown(StereoSpan output) {
  Parts& parts = *parts_;
  const FxContext& context = EffectContext(output.frames);
  const SamplerFeed::Outcome fed =
      parts.samplerFeed.Process(params_, context.analysing, parts.mixer.Source(BusRow::Sampler));
  if (fed.dropped) parts.busFilters.ResetSampler();
  if (fed.leftArpeggiator) parts.sampler.ReleaseAll();
  parts.mixer.SetSamplerLatency(parts.sampler.Latency());
  parts.mixer.MixSources(params_.sends, fxParams_, context, output);
  parts.mixer.TakeMasterInput(params_.sends, context, output);
  parts.panWidth.Process(output);
  parts.mixer.RunMaster(fxParams_, context, output);
  SetCompressorKey(nullptr, nullptr);

  const MasterFinish::Result result = parts.finish.Process(params_.voice.masterGain, output);
  if (result == MasterFinish::Result::Broken) {
    parts.mixer.Reset();
    parts.busFilters.Reset();
  }
  // A block below the threshold is silent even while the master's effects still ring faintly: rendering stops only
  // once every bus sleeps as well (IsAtRest), so such a tail is never cut short.
  return result != MasterFinish::Result::Audible;
}

const FxContext& Engine::EffectContext(int frames) {
  FxContext& context = parts_->fxContext;
  context.samplePosition = samplePosition_;
  context.songOffset =
      params_.clock.songSample >= 0 ? std::llround(params_.clock.songSample) - samplePosition_ : FxContext::kNoSong;
  context.phraseStart = parts_->notes.PhraseStartTime();
  context.tempoBpm = Min(static_cast<float>(TempoOrDefault(params_.clock.tempoBpm)), kFastestFxTempoBpm);
  context.impulse = inputs_.reverbImpulse.TakeKeepingTheLast(frames);
  context.leavingImpulse = inputs_.reverbImpulse.Leaving();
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
  // A group that owes the newest note is not made to catch up for a display: the filters' readouts keep what they
  // showed until it has, a few blocks later, as the note sounds nothing meanwhile.
  const bool filtersShown = !parts.voices.DisplayVoiceOwes();
  for (int filter = 0; filtersShown && filter < std::ssize(readouts_.filters); ++filter) {
    const FilterDisplay display = parts.voices.FilterDisplayOf(filter);
    if (std::isfinite(display.cutoffHz)) readouts_.filters[filter].cutoffHz = Clamp(display.cutoffHz, 20, 20000);
    readouts_.filters[filter].q = Clamp(FiniteOrZero(display.q), 0, 25);
  }
  for (int row = 0; row < kVoiceBusRows; ++row) readouts_.busOwner[row] = parts.mixer.Owner(row);
  readouts_.active = IsActive();
  readouts_.tailActive = parts.finish.IsTailActive();
}

}  // namespace kvnode
