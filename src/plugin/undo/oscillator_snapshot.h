#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/osc_sample_set.h"
#include "model/shapes/lfo_table.h"
#include "model/wavetable/wavetable.h"

struct UndoParts;

/// The audio that one oscillator has of its own: its table, its samples and what the wavetable editor works on.
/// Main thread.
class OscillatorSnapshot {
 public:
  OscillatorSnapshot(const UndoParts& parts, int osc);

  /// To any of the oscillators. An open wavetable editor keeps the table that the oscillator plays.
  void Apply(const UndoParts& parts, int osc) const;

 private:
  WavetableRef table_;
  float tableHz_;
  std::shared_ptr<const OscSampleSet> samples_;
  std::string tableName_;
  std::vector<float> editorTable_, furtherFrames_;
  LfoTable firstFrame_{};
  bool editorLive_ = false;  ///< The oscillator played the editor's table.
};
