#pragma once

#include <array>
#include <cstdint>

#include "engine/arp/arpeggiator.h"

namespace kvnode {

/// Both arpeggiators with their X-Morph and the queue of keys on the way to them. For each sub-block, before the engine
/// renders it:
///
///   ... for each key, when TakesKeys(): stage.QueueKey(event), and the key does not go to the engine ...
///   if (stage.Configure(MapArpSettings(values, params.modOffset))) {
///     ... end the notes of every key that is down, and stage.TakeOverKey(...) for each ...
///   }
///   stage.Process(frames, time);
///
/// It must run in every sub-block, also while the engine idles; it costs next to nothing while both are disabled.
class ArpStage {
 public:
  /// Both must outlive the stage.
  ArpStage(ArpTracks& tracks, ArpSink& sink);

  // Set-up thread, audio stopped.
  void Prepare(double sampleRate) { sampleRate_ = sampleRate; }

  // Audio thread, or the set-up thread while audio is stopped.
  /// Ends every note at `offset` and forgets the keys, queued and latched ones too: for resets and "all notes off".
  void Reset(int offset = 0);
  /// True when the arpeggiators begin to take keys with these settings.
  bool Configure(const ArpStageSettings& settings);
  bool TakesKeys() const { return arps_[0].Settings().enabled || arps_[1].Settings().enabled; }
  /// Some arpeggiator has notes to play, so the engine should not go idle.
  bool HasNotes() const { return arps_[0].HasNotes() || arps_[1].HasNotes(); }
  /// The note of the drone, which the arpeggiators leave out, or `kNoArpNote`.
  void SetReservedNote(int note) { output_.SetReservedNote(note); }

  /// For the coming `Process`. When the queue is full, what it holds takes effect at once.
  void QueueKey(const ArpInputEvent& event);
  /// Takes effect at once, as it must while the plug-in is bypassed and nothing is processed.
  void FeedKey(const ArpInputEvent& event);
  /// A key that was already down. Bit n of `channelMask` is channel n + 1; no bit counts as channel 1.
  void TakeOverKey(int key, int note, uint16_t channelMask, float velocity);

  /// `time` is the host's transport at the first of the frames.
  void Process(int frames, const TimeInfo& time);

 private:
  static constexpr int kMaxQueuedKeys = 256;

  void FeedQueuedKeys(int upToOffset);
  void UpdateXMorph(int frames, const TimeInfo& time);
  bool SoundsDelayedChord(int arp) const;
  void PlaySlice(int start, int samples, const TimeInfo& time);

  ArpTracks& tracks_;
  ArpOutput output_;
  std::array<Arpeggiator, kNumArps> arps_;
  ArpXMorphSettings xMorphSettings_;
  ArpXMorph xMorph_;
  FixedVector<ArpInputEvent, kMaxQueuedKeys> queue_;  ///< Sorted by offset.
  double sampleRate_ = 44100;
};

}  // namespace kvnode
