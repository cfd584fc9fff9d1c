#pragma once

#include <array>
#include <memory>
#include <string>

#include "base/bytes.h"
#include "model/params/param_values.h"
#include "model/sampler/sampler_content.h"

struct UndoParts;

/// What an undo step holds of the sound: the parameters and all that is drawn or sequenced, and the preset that it is.
/// Samples, wavetables and impulses are too large, and stay as they are. Main thread.
class SoundSnapshot {
 public:
  explicit SoundSnapshot(const UndoParts& parts);

  /// Makes it the plug-in's sound, and tells the host. What is unchanged is left alone, so that notes play on.
  void Apply(const UndoParts& parts) const;

  void RefreshParam(const ParamValues& values, ParamId id) { params_[id] = values.Get(id); }
  /// Takes the preset's name and path anew.
  void RefreshNames(const UndoParts& parts);
  /// Takes the sampler's zones anew if they are missing or zones came or went, unless a load is under way.
  void RefreshZones(const UndoParts& parts);
  /// Its zones are those of another instrument than the sampler now holds.
  bool IsOfAnotherInstrument(kvnode::SamplerContent& sampler) const;

 private:
  void ApplyZones(kvnode::SamplerContent& sampler) const;

  std::array<double, kNumParams> params_;
  Bytes matrixBlock_;
  std::string presetName_, presetPath_;
  std::shared_ptr<const kvnode::ZoneSet> zones_;  // Null when it was taken during a load.
};
