#pragma once

#include <array>
#include <optional>
#include <span>

#include "engine/core/global/focus_voice.h"

#include "engine/core/settings/envelope_settings.h"
#include "engine/modulation/adsr_env.h"
#include "engine/modulation/lane_list.h"

struct EngineReadouts;

namespace kvnode {

class PolyTestVoice;
class RouteUsage;
struct TestParams;

/// The six envelopes as they act on what all voices share: started by each key, released with the last one.
class GlobalEnvelopes {
 public:
  /// `params` must outlive it.
  explicit GlobalEnvelopes(TestParams& params) : params_(params) {}

  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // Audio thread.
  void Reset();
  /// Once per sub-block, after the modulated settings were brought up to date.
  void SetUp(const RouteUsage& usage);
  /// Writes `performance.globalEnvValue`. An envelope that nothing uses stands still.
  void Advance(int frames, bool voicesSounding);
  /// Restarts the envelopes whose trigger destination has just risen past its threshold.
  void RunTriggers(bool keysHeld);

  /// `pitch` is in semitones. `restart` is false when the note changed nothing, `legato` when it overlaps another.
  void NoteOn(float pitch, bool restart, bool legato);
  void NoteOff();

  /// After every note-on and note-off: the voice whose envelopes the editor follows.
  void UpdateFocusVoice(std::span<const PolyTestVoice> voices) { focus_.UpdateFocusVoice(voices); }
  void Publish(std::span<const PolyTestVoice> voices, EngineReadouts& readouts) const;

 private:
  /// Both forms follow the notes, so that the mode can change at any time.
  struct Slot {
    AdsrEnv stages;
    LaneList shape;
    std::optional<int> shapeVersion;
    float shapeSecondsPerUnit = 1;
    int blocksAdrift = 0;
    float previousTrigger = 0;
    bool inUse = false;
  };

  bool IsInUse(int env, const RouteUsage& usage) const;
  void HandOverShape(int env, float secondsPerUnit);
  void Start(Slot& slot, float pitch);

  TestParams& params_;
  std::array<Slot, kNumEnvelopes> slots_;
  FocusVoice focus_;
  std::optional<float> lastPitch_;
};

}  // namespace kvnode
