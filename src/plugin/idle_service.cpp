#include "plugin/idle_service.h"

#include "dsp/denormals.h"
#include "plugin/ostralune.h"
#include "plugin/params/chosen_wavetables.h"

void IdleService::Tick() {
  const kvnode::ScopedNoDenormals noDenormals;
  FreeRetiredRecords();
  plugin_.Morph().ApplyPending();
  ReportSettledLatency();
  plugin_.Pending().ForwardChangedParams();
  plugin_.GetPerformance().Actions().RunPosted();
  const bool loading = plugin_.Links().IsRestoring() || plugin_.Audio().Conditions().pendingLoadJobs.InUse();
  if (!loading) plugin_.Sound().Sampler().FollowStreaming();
  plugin_.Orchestral().Tick();
  plugin_.History().Tick();
  plugin_.UserPreferences().Tick();
  KeepWavetablesLoaded();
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
