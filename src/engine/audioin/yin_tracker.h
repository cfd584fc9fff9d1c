#pragma once

#include <vector>

#include "engine/audioin/audio_input_settings.h"
#include "engine/audioin/note_decision.h"

namespace kvnode {

/// Finds the pitch (50 to 1500 Hz) and the envelope of a mono signal by the YIN method, every 20 ms or so.
class YinTracker {
 public:
  // Set-up thread.
  void Prepare(double analysisRate);

  // Audio thread.
  /// Forgets all that it has heard.
  void Reset();
  void Configure(const TrackerSettings& settings);
  /// True when this sample completed an analysis frame.
  bool Push(float x);

  /// After median and glide; it stays while the input is unvoiced, and is 0 before the first pitch.
  float PitchHz() const { return pitchHz_; }
  /// Without the glide.
  float LastVoicedHz() const { return lastVoicedHz_; }
  float Confidence() const { return confidence_; }
  float Envelope() const { return envelope_; }
  bool Voiced() const { return voiced_; }
  bool AboveGate() const { return envelope_ >= settings_.voicedGate; }
  const NoteDecision& Notes() const { return notes_; }

 private:
  void AnalyseFrame();
  void ComputeDifferences();
  int ChooseLag() const;
  float RefineLag(int lag) const;
  float Steadied(float hz);

  TrackerSettings settings_;
  double rate_ = 48000;
  int hop_ = 0, minLag_ = 0, maxLag_ = 0;
  float envelopeRelease_ = 0;
  std::vector<float> frame_;        ///< Two hops, oldest first; the second is being filled.
  std::vector<float> differences_;  ///< The cumulative mean normalised difference of each lag.
  int filled_ = 0;
  float envelope_ = 0, pitchHz_ = 0, lastVoicedHz_ = 0, confidence_ = 0;
  bool voiced_ = false;
  RecentValues recentHz_;
  NoteDecision notes_;
};

}  // namespace kvnode
