#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "plugin/sampler_edit/sample_edit.h"
#include "plugin/sampler_edit/sampler_edit_parts.h"

class SamplePreviews;
class Slicer;

/// Chopping by ear: the sample plays, and each click, key or MIDI note marks where a piece begins. The MIDI notes are
/// taken on the audio thread by the MIDI input's capture key.
class LiveChop {
 public:
  static constexpr int kMostTaps = 128;

  LiveChop(const SamplerEditParts& parts, SamplePreviews& previews, Slicer& slicer)
      : parts_(parts), previews_(previews), slicer_(slicer) {}

  // Main thread.
  /// Takes the sample to chop and plays it from its start; false when there is none or a load is under way.
  bool StartLiveChop();
  void EndLiveChop();
  /// Ends live chop, and answers false, once another sample was loaded.
  bool IsLiveChopActive();
  bool IsLiveChopPlaying();
  /// In frames of the sample while it plays; -1 otherwise.
  std::int64_t LiveChopPlayhead();
  bool PlayLiveChop();
  /// A tap where the sample is heard now. The number of taps, or -1 when none was added.
  int AddLiveChopTap();
  void ArmLiveChopKeys(bool on);
  /// A computer key, by its virtual key code: true when live chop took it.
  bool HandleLiveChopKey(int keyCode);
  /// Takes the taps of the MIDI notes; returns how many were added.
  int DrainLiveChopNotes();
  /// Makes the taps the next slicing's request; false without taps.
  bool PrepareChopFromTaps();
  std::vector<int> Taps();
  void ClearTaps();
  int LearnedKey();
  int LearnedNote() const;

  /// Set-up thread: the host's block, which delays what is heard.
  void SetBlockFrames(int frames) { blockFrames_ = std::max(1, frames); }

 private:
  std::shared_ptr<const void> CurrentIdentity();
  int AddTapAt(std::int64_t frame);
  void Arm();

  SamplerEditParts parts_;
  SamplePreviews& previews_;
  Slicer& slicer_;
  int blockFrames_ = 512;

  std::mutex mutex_;  // Everything below.
  std::shared_ptr<const EditedSample> sample_;
  std::shared_ptr<const void> identity_;
  std::vector<int> taps_;
  int learnedKey_ = 0;
  bool keysArmed_ = false;
  double ratio_ = 1;
  std::int64_t delayFrames_ = 0;
};
