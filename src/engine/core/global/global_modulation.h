#pragma once

#include <array>
#include <optional>

#include "engine/core/global/global_envelopes.h"
#include "engine/core/global/global_lfos.h"
#include "engine/core/global/global_matrix.h"
#include "engine/core/global/random_modulators.h"
#include "engine/core/global/source_frame.h"
#include "engine/modulation/chaos_source.h"
#include "model/routes/mod_dest_id.h"

namespace kvnode {

/// The modulation that all voices share: its sources, the matrix, and their effect on the settings.
class GlobalModulation {
 public:
  /// What is going on during a control chunk.
  struct Activity {
    bool engineActive = false;
    bool voicesSounding = false;
    bool keysHeld = false;
  };

  /// All three must outlive it.
  GlobalModulation(TestParams& params, VoiceLoop& voices, EngineReadouts& readouts);

  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // Audio thread.
  void Reset();
  /// Once per sub-block, before its first event.
  void SetUp();
  void AdvanceChunk(int offset, int frames, const Activity& activity);
  /// The sources that run on while the engine sleeps.
  void AdvanceFreeRunning(int frames);
  /// While the engine sleeps: the glided sources and the smoothed offsets stand where their settings put them, as no
  /// chunk carries them on. Works once a rest. True when an offset moved, which is then to be published.
  bool Settle();
  void Publish() const;

  GlobalLfos& Lfos() { return lfos_; }
  GlobalEnvelopes& Envelopes() { return envelopes_; }
  /// After every note-on and note-off.
  void UpdateFocusVoice();
  RandomModulators& Random() { return random_; }

 private:
  /// Writes the offsets into the settings and moves `offsetsRevision` on.
  void ApplyOffsets();
  float Seconds(int frames) const { return static_cast<float>(frames / sampleRate_); }

  TestParams& params_;
  VoiceLoop& voices_;
  EngineReadouts& readouts_;
  GlobalLfos lfos_;
  GlobalEnvelopes envelopes_;
  RandomModulators random_;
  ChaosSource chaos_;
  SourceFrame frame_;
  GlobalMatrix matrix_;
  double sampleRate_ = 44100;
  /// The mapping's revision of the settings when the offsets were last applied to them at the set-up.
  std::optional<uint32_t> offsetsApplied_;
  /// The offsets as they were last applied, to apply them again only where they moved.
  std::optional<std::array<float, kNumModDests>> offsetsWritten_;
  /// Settled since the last chunk.
  bool settled_ = false;
};

}  // namespace kvnode
