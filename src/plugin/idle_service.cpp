#include "plugin/idle_service.h"

#include "dsp/denormals.h"
#include "engine/core/engine.h"
#include "files/library/wavetable_library.h"
#include "model/params/param_families.h"
#include "plugin/audio/renderer.h"
#include "plugin/editor_listener.h"
#include "plugin/host/plugin.h"
#include "plugin/instruments/instrument_files.h"
#include "plugin/instruments/orchestra.h"
#include "plugin/midi/performance.h"
#include "plugin/params/ab_morph.h"
#include "plugin/params/chosen_wavetables.h"
#include "plugin/params/param_links.h"
#include "plugin/params/pending_params.h"
#include "plugin/preference_sync.h"
#include "plugin/sampler_edit/sampler_editing.h"
#include "plugin/session/preset_actions.h"
#include "plugin/session/session.h"
#include "plugin/undo/undo_history.h"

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
  if (parts_.plugin.HasEditor()) parts_.plugin.EditorView().IdleTick();
  FreeRetiredRecords();
  parts_.morph.ApplyPending();
  ReportSettledLatency();
  parts_.pending.ForwardChangedParams();
  parts_.performance.Actions().RunPosted(parts_.history);
  FollowImpulse();
  FollowSampler();
  FollowStreaming();
  parts_.presets.Tick();
  parts_.editing.Tick();
  parts_.orchestra.Tick();
  parts_.history.Tick();
  parts_.preferences.Tick();
  KeepWavetablesLoaded();
  ShowEditorWhatChanged();
}

// A new impulse is heard at once, as one undo step.
void IdleService::FollowImpulse() {
  constexpr double kInaudibleMix = 0.001, kFirstMix = 0.5;
  const bool hasImpulse = parts_.engine.StoredImpulseResponse() != nullptr;
  if (impulseLoaded_.exchange(false) && hasImpulse && parts_.plugin.Params().Get(kRevIrMix) < kInaudibleMix) {
    parts_.plugin.EditParam(kRevIrMix, kFirstMix, ParamSource::Delegate);
    parts_.history.PushUndoStep("Load IR");
  }
  // The sampler's convolution is switched on once its response is in place: a file that fails changes nothing.
  if (samplerImpulseLoaded_.exchange(false) && !parts_.plugin.Params().GetBool(kIr)) {
    parts_.plugin.EditParam(kIr, 1, ParamSource::Delegate);
    parts_.history.PushUndoStep("Load IR");
  }
  if (std::exchange(hadImpulse_, hasImpulse) != hasImpulse) parts_.plugin.EditorView().ImpulseLoadedChanged(hasImpulse);
}

// A running load would be overtaken; one that is about to be restored has its own wish.
void IdleService::FollowStreaming() {
  const bool loading = parts_.links.IsRestoring() || parts_.audio.Conditions().pendingLoadJobs.InUse();
  if (!loading) parts_.sound.Sampler().FollowStreaming(parts_.engine.Readouts().sampler);
}

// A loaded instrument is heard, an oscillator takes the root that its file names, and "Samp Root" shows the root of a
// lone zone after an edit of it.
void IdleService::FollowSampler() {
  if (parts_.sound.Sampler().TakeLoadedRequest()) {
    if (!parts_.plugin.Params().GetBool(kSamplerOn)) parts_.plugin.EditParam(kSamplerOn, 1, ParamSource::Delegate);
    parts_.plugin.EditorView().InstrumentNameChanged();
  }

  for (int osc = 0; osc < kvnode::kNumOscs; ++osc) {
    if (const int root = parts_.sound.Samples().TakeNamedRoot(osc); root >= 0) {
      parts_.plugin.EditParam(kOscIds.root[osc], root, ParamSource::Delegate);
      parts_.history.RefreshUndoStepParam(kOscIds.root[osc]);
    }
  }

  kvnode::SamplerContent& sampler = parts_.engine.Inputs().sampler;
  const int generation = sampler.ZoneEditGeneration();
  if (generation == rootSeen_ || parts_.audio.Conditions().pendingLoadJobs.InUse()) return;
  rootSeen_ = generation;
  if (const int root = sampler.SingleZoneRoot(); root >= 0 && root != parts_.plugin.Params().GetInt(kSampRoot)) {
    parts_.plugin.EditParam(kSampRoot, root, ParamSource::Delegate);
    parts_.history.RefreshUndoStepParam(kSampRoot);
  }
}

// What waits for the editor stays until one is open.
void IdleService::ShowEditorWhatChanged() {
  if (!parts_.plugin.HasEditor()) return;
  EditorListener& editor = parts_.plugin.EditorView();
  JobRunner& jobs = parts_.sound.Jobs();
  const auto intoSampler = [](LoadTarget target) {
    return target == LoadTarget::Sampler || target == LoadTarget::SamplerKey;
  };
  // A load tells what it left out before it ends, and its landing ends what was told before: what it left out waits
  // until it has landed. Asked before the count is read, so that no landing comes between the two.
  const bool samplerLoading = jobs.Pending(LoadTarget::Sampler);
  if (const std::uint64_t landed = jobs.Landed(LoadTarget::Sampler) + jobs.Landed(LoadTarget::SamplerKey);
      std::exchange(samplerLandedSeen_, landed) != landed)
    editor.SamplerLoadLanded();
  for (const FailedLoad& failed : jobs.TakeFailures()) {
    // A failure that a later load of the same kind made good is not told after it.
    if (intoSampler(failed.target) && jobs.Landed(failed.target) > failed.landedBefore) continue;
    if (failed.dropped)
      editor.ShowDroppedLoad(failed.target, failed.error.message);
    else if (failed.target == LoadTarget::Noise)
      editor.ShowNotice(kNoiseSampleFailedNotice, kNoticeSeconds);
    else
      editor.ShowFailedLoad(failed.target, failed.error.message);
  }
  // The pieces are stored after the zones change: a tick between the two saw the new zones without them.
  bool zonesChanged = false;
  if (const int sliced = parts_.editing.Slices().TakeSliceResult(); sliced != Slicer::kNoResult) {
    editor.ShowSamplerMessage(SliceMessage(sliced));
    zonesChanged = sliced > 0;
  }
  if (!samplerLoading)
    if (const std::string leftOut = parts_.sound.Sampler().TakeLeftOutNotice(); !leftOut.empty())
      editor.ShowSamplerLoadNotice(leftOut);
  if (const std::string exported = parts_.instruments.TakeExportNotice(); !exported.empty())
    editor.ShowMessage(exported);
  if (const int zones = parts_.engine.Inputs().sampler.ZoneEditGeneration(); std::exchange(zonesSeen_, zones) != zones)
    zonesChanged = true;
  if (zonesChanged) editor.SamplerZonesChanged();
}

void IdleService::FreeRetiredRecords() {
  parts_.engine.Inputs().Collect();
  parts_.audio.Preview().Collect();
  parts_.wavetables.EvictUnused();
}

void IdleService::ReportLatencyNow() {
  const int latency = parts_.audio.CurrentLatency();
  latencyFilter_.Reset(latency);
  parts_.plugin.SetLatency(latency);
}

void IdleService::ReportSettledLatency() {
  const int latency = parts_.audio.CurrentLatency();
  if (!parts_.audio.IsOffline() && latencyFilter_.Update(latency)) parts_.plugin.SetLatency(latency);
}

void IdleService::PreTouchWavetables() {
  wavetablesRequested_ = false;
  LoadChosenWavetables(parts_.plugin.Params(), parts_.engine.Inputs().wavetables.Library());
}

void IdleService::PreTouchWavetablesUnlessBusy() {
  wavetablesRequested_ = false;
  ReadChosenWavetablesUnlessBusy(parts_.plugin.Params(), parts_.wavetables);
}

void IdleService::KeepWavetablesLoaded() {
  if (wavetablesRequested_) return PreTouchWavetablesUnlessBusy();
  TouchChosenWavetables(parts_.plugin.Params(), parts_.engine.Inputs().wavetables.Library());
}
