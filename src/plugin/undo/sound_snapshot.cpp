/*
 * Captures the parameters, matrix, preset names and sampler zones of the current sound, and puts
 * them back in one muted pass. The constructor uses the same refresh methods that the history
 * calls later to bring a step up to date. The zones are held by shared pointer, and their versions
 * and epochs decide whether they are retaken or reinstalled.
 */
#include "plugin/undo/sound_snapshot.h"

#include "engine/core/engine_inputs.h"
#include "files/state/matrix_block.h"
#include "plugin/audio/renderer.h"
#include "plugin/host/plugin.h"
#include "plugin/params/param_links.h"
#include "plugin/session/session.h"
#include "plugin/undo/undo_parts.h"

SoundSnapshot::SoundSnapshot(const UndoParts& parts) : matrixBlock_(WriteMatrixBlock(*parts.sound.Matrix().Capture())) {
  RefreshNames(parts);
  for (int index = 0; index < kNumParams; ++index) RefreshParam(parts.plugin.Params(), static_cast<ParamId>(index));
  RefreshZones(parts);
}

void SoundSnapshot::RefreshNames(const UndoParts& parts) {
  presetName_ = parts.sound.PresetName();
  presetPath_ = parts.targets.CurrentPresetPath();
}

bool SoundSnapshot::IsOfAnotherInstrument(kvnode::SamplerContent& sampler) const {
  return zones_ && zones_->instrumentEpoch != sampler.Snapshot()->instrumentEpoch;
}

void SoundSnapshot::RefreshZones(const UndoParts& parts) {
  if (parts.audio.Conditions().pendingLoadJobs.InUse()) return;
  auto latest = parts.inputs.sampler.Snapshot();
  if (!zones_ || zones_->listVersion != latest->listVersion) zones_ = std::move(latest);
}

void SoundSnapshot::Apply(const UndoParts& parts) const {
  Plugin& plugin = parts.plugin;
  // Both are held until the method returns, so they span parameters, matrix and zones together.
  const UseCount::Use mute = parts.audio.Mute().Hold(), restore = parts.links.BeginRestore();
  for (int index = 0; index < kNumParams; ++index)
    plugin.SetParamAndNotify(static_cast<ParamId>(index), params_[index]);
  MatrixStore& store = parts.sound.Matrix();
  // A block that cannot be read leaves the current matrix as it is.
  if (auto matrix = ReadMatrixBlock(matrixBlock_, *store.Capture())) store.Apply(**matrix);
  parts.sound.EditDetails([this](SoundDetails& details) { details.presetName = presetName_; });
  parts.targets.RestorePresetPath(presetPath_);
  ApplyZones(parts.inputs.sampler);
  plugin.GetHost().AllParamsChanged();
  plugin.GetHost().MarkProjectChanged();
  parts.targets.ShowUndoneSound();
}

// Installing zones stops every sampler voice.
void SoundSnapshot::ApplyZones(kvnode::SamplerContent& sampler) const {
  // The step holds no samples, so zones of another instrument would have none to play.
  if (!zones_ || IsOfAnotherInstrument(sampler)) return;
  if (zones_->zones != sampler.Snapshot()->zones) sampler.InstallZoneList(zones_->zones);
}
