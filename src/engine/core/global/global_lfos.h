#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/core/settings/lfo_settings.h"
#include "engine/modulation/lfo.h"

struct EngineReadouts;

namespace kvnode {

class RouteUsage;
class VoiceLoop;
struct TestParams;

/// The eight LFOs that all voices share. They also keep the voices' own LFOs locked to the song position.
class GlobalLfos {
 public:
  /// Both must outlive it.
  GlobalLfos(TestParams& params, VoiceLoop& voices) : params_(params), voices_(voices) {}

  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // Audio thread.
  void Reset();
  /// Once per sub-block, after the modulated settings were brought up to date.
  void SetUp(const RouteUsage& usage);
  /// An LFO stands still unless it is in use and something is `sounding`.
  void Advance(int frames, bool sounding);

  /// Before a note starts: leaves the phases that its voice takes over in the settings.
  void CaptureLfoPhases();
  /// Puts the locked LFOs of the sounding voices where the song is at `offset` in the sub-block.
  void SyncVoiceLfos(int offset);
  /// After a note started.
  void Retrigger(bool firstKey);

  /// Smoothed.
  float Value(int lfo) const { return slots_[lfo].smoothed; }
  /// What the LFOs multiply the stereo width by, 0..2.
  float WidthFactor() const;
  void Publish(EngineReadouts& readouts) const;

 private:
  struct Slot {
    Lfo lfo;
    /// The bits of the knobs that the LFO was last given, if they still stand in it.
    std::optional<std::array<std::uint32_t, 5>> knobs;
    float smoothed = 0;
    double lockedCyclesPerSample = 0;  ///< As at the start of the sub-block.
    bool inUse = false;
  };

  TestParams& params_;
  VoiceLoop& voices_;
  std::array<Slot, kNumLfos> slots_;
  double sampleRate_ = 44100;
};

}  // namespace kvnode
