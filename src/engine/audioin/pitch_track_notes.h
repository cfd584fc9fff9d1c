#pragma once

#include "engine/audioin/input_analysis.h"

namespace kvnode {

class Engine;

/// Plays the note that is sung into the input. A key that the player already holds is adopted, and never released.
class PitchTrackNotes {
 public:
  /// For a silenced engine: forgets the note without releasing it.
  void Prepare(double sampleRate);

  // Audio thread, before the engine renders.
  /// `droneNote` is the editor's note (or -1), which is left alone. As a vocoder's carrier the note gives way to any
  /// key of the player's, and lasts through consonants.
  void Follow(const InputAnalysis& analysis, bool asCarrier, int droneNote, int frames, Engine& engine);
  void Release(Engine& engine, int offset = 0);
  bool PlayerHoldsKeys(const Engine& engine) const;

 private:
  void Start(int note, float envelope, int offset, Engine& engine);

  int note_ = -1;
  bool owned_ = false;
  int unvoicedSamples_ = 0, consonantSamples_ = 0;
};

}  // namespace kvnode
