#include "engine/core/global/global_modulation.h"

#include <cstring>
#include <utility>

#include "engine/core/global/global_offsets.h"
#include "engine/core/test_params.h"
#include "engine/voice/voice_loop.h"
#include "model/engine_readouts.h"

namespace kvnode {

GlobalModulation::GlobalModulation(TestParams& params, VoiceLoop& voices, EngineReadouts& readouts)
    : params_(params),
      voices_(voices),
      readouts_(readouts),
      lfos_(params, voices),
      envelopes_(params),
      matrix_(params) {}

void GlobalModulation::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  lfos_.Prepare(sampleRate);
  envelopes_.Prepare(sampleRate);
  chaos_.Prepare(sampleRate);
}

void GlobalModulation::Reset() {
  lfos_.Reset();
  envelopes_.Reset();
  random_.Reset();
  frame_.Reset();
  matrix_.Reset();
  params_.performance.random = {};
  offsetsApplied_.reset();
  offsetsWritten_.reset();
  settled_ = false;
}

void GlobalModulation::SetUp() {
  // The settings that the offsets apply to change only in the mapping, and the offsets only in the matrix: where
  // the routes change, or as it evaluates, after which they are applied at once. So with neither changed since they
  // were last applied, applying them again would write what already stands.
  const bool routesChanged = matrix_.SetUp(readouts_);
  if (routesChanged || !offsetsApplied_ || *offsetsApplied_ != params_.mappedRevision) {
    ApplyOffsets();
    offsetsApplied_ = params_.mappedRevision;
  }
  lfos_.SetUp(matrix_.Usage());
  envelopes_.SetUp(matrix_.Usage());
  voices_.SetModSmoothing(matrix_.VoiceSmoothingCoefficient(sampleRate_));
}

void GlobalModulation::AdvanceChunk(int offset, int frames, const Activity& activity) {
  settled_ = false;
  AdvanceFreeRunning(frames);
  lfos_.Advance(frames, activity.engineActive);
  envelopes_.Advance(frames, activity.voicesSounding);
  frame_.Build(params_, lfos_, offset, Seconds(frames));
  matrix_.Evaluate(frame_, Seconds(frames));
  envelopes_.RunTriggers(activity.keysHeld);
  // The settings beneath the offsets change only at the set-up, which applies them itself; so offsets that hold the
  // same bits as those last applied would write what already stands.
  if (!matrix_.Usage().Destinations().empty() &&
      (!offsetsWritten_ ||
       std::memcmp(offsetsWritten_->data(), params_.modOffset.Values().data(), sizeof(*offsetsWritten_)) != 0)) {
    ApplyOffsets();
  }
}

bool GlobalModulation::Settle() {
  if (std::exchange(settled_, true)) return false;
  frame_.BuildSettled(params_, lfos_);
  if (!matrix_.Settle(frame_)) return false;
  ApplyOffsets();
  return true;
}

void GlobalModulation::ApplyOffsets() {
  ApplyGlobalOffsets(params_);
  offsetsWritten_ = params_.modOffset.Values();
  ++params_.offsetsRevision;
}

void GlobalModulation::AdvanceFreeRunning(int frames) {
  params_.performance.chaosValue = chaos_.Advance(frames);
  random_.Advance(Seconds(frames), params_);
}

void GlobalModulation::UpdateFocusVoice() { envelopes_.UpdateFocusVoice(voices_.Voices()); }

void GlobalModulation::Publish() const {
  lfos_.Publish(readouts_);
  envelopes_.Publish(voices_.Voices(), readouts_);
  matrix_.Publish(readouts_);
  for (int i = 0; i < kNumModSources; ++i) readouts_.sourceMeter[i] = frame_.Value(ModSourceFromIndex(i));
  for (int i = 0; i < kNumRandomSources; ++i) {
    const RandomOutput& output = params_.performance.random[i];
    RandomReadout& readout = readouts_.random[i];
    readout.inUse = params_.random[i].inUse;
    if (readout.historyCount.Exchange(output.historyCount) == output.historyCount) continue;
    std::copy(output.history.begin(), output.history.end(), readout.history.begin());
  }
}

}  // namespace kvnode
