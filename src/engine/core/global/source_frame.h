#pragma once

#include <array>
#include <bitset>
#include <limits>

#include "model/routes/mod_sources.h"

namespace kvnode {

class GlobalLfos;
struct TestParams;

/// The value of every modulation source for one control chunk, as the global matrix reads it. Audio thread.
class SourceFrame {
 public:
  /// Takes the values from `params` and the LFOs, for the chunk of `seconds` at `offset` in the sub-block.
  void Build(const TestParams& params, const GlobalLfos& lfos, int offset, float seconds);
  /// As `Build`, with each glided source at once at its target.
  void BuildSettled(const TestParams& params, const GlobalLfos& lfos) {
    Build(params, lfos, 0, std::numeric_limits<float>::infinity());
  }
  /// The next frame starts the smoothed sources at their targets.
  void Reset() { *this = {}; }

  float Value(ModSourceId source) const { return values_[Index(source)]; }
  /// How much of its full scale the source spans: an LFO's depth or an envelope's mix, else 1.
  float Depth(ModSourceId source) const { return 1 - unusedScale_[Index(source)]; }
  /// Whether it swings around 0, by nature or by a setting.
  bool IsBipolar(ModSourceId source) const { return bipolarBySetting_[Index(source)] || IsAlwaysBipolar(source); }

 private:
  void AddModulators(const TestParams& params, const GlobalLfos& lfos);
  void AddNoteSources(const TestParams& params);
  void AddControllers(const TestParams& params);
  void AddMacrosAndPads(const TestParams& params);
  void AddAudioInput(const TestParams& params);
  void Set(ModSourceId source, float value) { values_[Index(source)] = value; }
  /// Sets a source that a hand or a sequencer moves in steps, and returns its smoothed value.
  float Glide(ModSourceId source, float target);

  std::array<float, kNumModSources> values_{};
  std::array<float, kNumModSources> smoothed_{};
  std::array<float, kNumModSources> unusedScale_{};
  std::bitset<kNumModSources> bipolarBySetting_;
  float glide_ = 1;
  bool started_ = false;
};

}  // namespace kvnode
