#include "plugin/idle_service.h"

#include "dsp/denormals.h"
#include "model/params/param_families.h"
#include "plugin/editor_listener.h"
#include "plugin/ostralune.h"
#include "plugin/params/chosen_wavetables.h"

namespace {

constexpr double kNoticeSeconds = 6;
constexpr std::string_view kNoiseSampleFailedNotice =
    "Noise sample could not be read - unsupported or corrupt file; the noise type was left unchanged";

/// What the sampler's display says of a finished slicing; nothing when pieces were placed.
std::string_view SliceMessage(int result) {
  switch (result) {
    case -1: return "Sample is still loading - try Slice when the bar finishes";
    case -2: return "Could not read the sample - nothing was changed";
    case -3: return "The sample changed - live chop taps were dropped, nothing was changed";
    case 0: return "Nothing to slice - load a sample first";
    default: return "";
  }
}

}  // namespace

void IdleService::Tick() {
  const kvnode::ScopedNoDenormals noDenormals;
  if (plugin_.HasEditor()) plugin_.EditorView().IdleTick();
  FreeRetiredRecords();
  plugin_.Morph().ApplyPending();
  ReportSettledLatency();
  plugin_.Pending().ForwardChangedParams();
  plugin_.GetPerformance().Actions().RunPosted();
  FollowImpulse();
  FollowSampler();
  FollowStreaming();
  plugin_.Presets().Tick();
  plugin_.Editing().Tick();
  plugin_.Orchestral().Tick();
  plugin_.History().Tick();
  plugin_.UserPreferences().Tick();
  KeepWavetablesLoaded();
  ShowEditorWhatChanged();
}

// A new impulse is heard at once, as one undo step.
void IdleService::FollowImpulse() {
  constexpr double kInaudibleMix = 0.001, kFirstMix = 0.5;
  const bool hasImpulse = plugin_.Engine().StoredImpulseResponse() != nullptr;
  if (impulseLoaded_.exchange(false) && hasImpulse && plugin_.Params().Get(kRevIrMix) < kInaudibleMix) {
    plugin_.EditParam(kRevIrMix, kFirstMix, ParamSource::Delegate);
    plugin_.History().PushUndoStep("Load IR");
  }
  if (std::exchange(hadImpulse_, hasImpulse) != hasImpulse) plugin_.EditorView().ImpulseLoadedChanged(hasImpulse);
}

// A running load would be overtaken; one that is about to be restored has its own wish.
void IdleService::FollowStreaming() {
  const bool loading = plugin_.Links().IsRestoring() || plugin_.Audio().Conditions().pendingLoadJobs.InUse();
  if (!loading) plugin_.Sound().Sampler().FollowStreaming(plugin_.Engine().Readouts().sampler);
}

// A loaded instrument is heard, an oscillator takes the root that its file names, and "Samp Root" shows the root of a
// lone zone after an edit of it.
void IdleService::FollowSampler() {
  if (plugin_.Sound().Sampler().TakeLoadedRequest()) {
    if (!plugin_.Params().GetBool(kSamplerOn)) plugin_.EditParam(kSamplerOn, 1, ParamSource::Delegate);
    plugin_.EditorView().InstrumentNameChanged();
  }

  for (int osc = 0; osc < kvnode::kNumOscs; ++osc) {
    if (const int root = plugin_.Sound().Samples().TakeNamedRoot(osc); root >= 0) {
      plugin_.EditParam(kOscIds.root[osc], root, ParamSource::Delegate);
      plugin_.History().RefreshUndoStepParam(kOscIds.root[osc]);
    }
  }

  kvnode::SamplerContent& sampler = plugin_.Engine().Inputs().sampler;
  const int generation = sampler.ZoneEditGeneration();
  if (generation == rootSeen_ || plugin_.Audio().Conditions().pendingLoadJobs.InUse()) return;
  rootSeen_ = generation;
  if (const int root = sampler.SingleZoneRoot(); root >= 0 && root != plugin_.Params().GetInt(kSampRoot)) {
    plugin_.EditParam(kSampRoot, root, ParamSource::Delegate);
    plugin_.History().RefreshUndoStepParam(kSampRoot);
  }
}

// What waits for the editor stays until one is open.
void IdleService::ShowEditorWhatChanged() {
  if (!plugin_.HasEditor()) return;
  EditorListener& editor = plugin_.EditorView();
  for (const FailedLoad& failed : plugin_.Sound().Jobs().TakeFailures()) {
    if (failed.target == LoadTarget::Noise)
      editor.ShowNotice(kNoiseSampleFailedNotice, kNoticeSeconds);
    else
      editor.ShowFailedLoad(failed.target, failed.error.message);
  }
  if (const int sliced = plugin_.Editing().Slices().TakeSliceResult(); sliced != Slicer::kNoResult)
    editor.ShowSamplerMessage(SliceMessage(sliced));
  if (const std::string leftOut = plugin_.Sound().Sampler().TakeLeftOutNotice(); !leftOut.empty())
    editor.ShowSamplerMessage(leftOut);
  if (const int zones = plugin_.Engine().Inputs().sampler.ZoneEditGeneration();
      std::exchange(zonesSeen_, zones) != zones)
    editor.SamplerZonesChanged();
}

void IdleService::FreeRetiredRecords() {
  plugin_.Engine().Inputs().Collect();
  plugin_.Audio().Preview().Collect();
  plugin_.Wavetables().EvictUnused();
}

void IdleService::ReportLatencyNow() {
  const int latency = plugin_.Audio().CurrentLatency();
  latencyFilter_.Reset(latency);
  plugin_.SetLatency(latency);
}

void IdleService::ReportSettledLatency() {
  const int latency = plugin_.Audio().CurrentLatency();
  if (!plugin_.Audio().IsOffline() && latencyFilter_.Update(latency)) plugin_.SetLatency(latency);
}

void IdleService::PreTouchWavetables() {
  wavetablesRequested_ = false;
  LoadChosenWavetables(plugin_.Params(), plugin_.Engine().Inputs().wavetables.Library());
}

void IdleService::KeepWavetablesLoaded() {
  if (wavetablesRequested_) return PreTouchWavetables();
  TouchChosenWavetables(plugin_.Params(), plugin_.Engine().Inputs().wavetables.Library());
}
