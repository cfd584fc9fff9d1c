#pragma once

#include "dsp/stereo_span.h"
#include "engine/filters/filter_unit.h"

namespace kvnode {

/// Watches what a filter still gives after its input has fallen silent.
class FilterTailWatch {
 public:
  void Prepare(double sampleRate);

  bool Asleep() const { return quietCalls_ >= kCallsToSleep; }
  void Sleep() { quietCalls_ = kCallsToSleep; }
  void Wake();
  /// For a call without input. A tail that does not decay is faded out; true when that fade has ended.
  bool Follow(StereoSpan output);

 private:
  static constexpr int kCallsToSleep = 8;

  int second_ = 48000;
  int quietCalls_ = 0, silentFrames_ = 0, windowFrames_ = 0, fadeLeft_ = 0;
  float lastWindowPeak_ = -1, windowPeak_ = 0;
};

/// The three filters on a stereo bus outside any voice: the sampler's, or the noise sample's.
class StereoFilterStage {
 public:
  // Set-up thread.
  void Prepare(double sampleRate);

  // Audio thread.
  void Reset();
  /// At most `kMaxVoiceChunk` frames. `noteHz` is what key tracking follows; 0 for no note.
  void Process(const FilterUnitSettings& settings, float noteHz, StereoSpan bus);

 private:
  struct SlotState {
    bool started = false;
    float fade = 0;
    float cutoffOctaves = 0;  ///< Above 1 Hz.
    FilterTone tone;          ///< With its continuous values smoothed.
    LaneSignal cutoff;
  };

  FilterBinding UpdateFades(const FilterUnitSettings& settings, int frames);
  void UpdateSlot(int index, const FilterUnitSettings& settings, float noteHz, int frames);
  void Filter(FilterBinding live, FilterRouting routing, StereoSpan bus);

  double sampleRate_ = 48000;
  FilterUnit unit_;
  std::array<SlotState, kNumFilters> slots_;
  float lastNoteHz_ = 0;
  FilterTailWatch tail_;
  SourceRun lanes_;  ///< The bus rides in lane 0.
};

}  // namespace kvnode
