#include "plugin/undo/sound_snapshot.h"

#include "files/state/matrix_block.h"
#include "plugin/ostralune.h"

SoundSnapshot::SoundSnapshot(Ostralune& plugin)
    : matrixBlock_(WriteMatrixBlock(*plugin.Sound().Matrix().Capture())),
      presetName_(plugin.Sound().PresetName()),
      presetPath_(plugin.Presets().CurrentPath()) {
  for (int index = 0; index < kNumParams; ++index) RefreshParam(plugin.Params(), static_cast<ParamId>(index));
  RefreshZones(plugin);
}

bool SoundSnapshot::IsOfAnotherInstrument(kvnode::SamplerContent& sampler) const {
  return zones_ && zones_->instrumentEpoch != sampler.Snapshot()->instrumentEpoch;
}

void SoundSnapshot::RefreshZones(Ostralune& plugin) {
  if (plugin.Audio().Conditions().pendingLoadJobs.InUse()) return;
  auto latest = plugin.Engine().Inputs().sampler.Snapshot();
  if (!zones_ || zones_->listVersion != latest->listVersion) zones_ = std::move(latest);
}

void SoundSnapshot::Apply(Ostralune& plugin) const {
  const UseCount::Use mute = plugin.Audio().Mute().Hold(), restore = plugin.Links().BeginRestore();
  for (int index = 0; index < kNumParams; ++index)
    plugin.SetParamAndNotify(static_cast<ParamId>(index), params_[index]);
  MatrixStore& store = plugin.Sound().Matrix();
  if (auto matrix = ReadMatrixBlock(matrixBlock_, *store.Capture())) store.Apply(**matrix);
  plugin.Sound().EditDetails([this](SoundDetails& details) { details.presetName = presetName_; });
  plugin.Presets().RestorePath(presetPath_);
  ApplyZones(plugin.Engine().Inputs().sampler);
  plugin.GetHost().AllParamsChanged();
  plugin.GetHost().MarkProjectChanged();
  plugin.ShowReplacedSound();
}

// Installing zones stops every sampler voice.
void SoundSnapshot::ApplyZones(kvnode::SamplerContent& sampler) const {
  if (!zones_ || IsOfAnotherInstrument(sampler)) return;
  if (zones_->zones != sampler.Snapshot()->zones) sampler.InstallZoneList(zones_->zones);
}
