#pragma once

#include <functional>

#include <atomic>
#include <mutex>
#include <optional>

#include "base/relaxed.h"
#include "model/sampler/zone.h"
#include "plugin/sampler_edit/chop.h"
#include "plugin/sampler_edit/sample_previews.h"
#include "plugin/sampler_edit/sampler_edit_parts.h"
#include "plugin/sampler_edit/slice_list.h"
#include "plugin/sampler_edit/tempo_detector.h"

/// The loaded sample cut into pieces, and the pieces on keys and pads.
class Slicer {
 public:
  /// Pieces go on the pads from C2 up.
  static constexpr int kFirstPadKey = 36;
  static constexpr int kNoResult = -99;

  /// `liveChopActive` tells whether live chop plays the pieces just now, when no preview may start.
  Slicer(const SamplerEditParts& parts, SamplePreviews& previews, std::function<bool()> liveChopActive)
      : parts_(parts), previews_(previews), liveChopActive_(std::move(liveChopActive)) {}

  // Main thread.
  /// Cuts the sampler's sample, in the background, and puts the pieces on the pads in place of all zones. Takes the
  /// chop request. 1 when it started, 0 while another slicing runs, -1 while a sample loads.
  int StartSliceJob(double sensitivity, double minGapMs);
  /// What the last slicing came to, once: the number of pieces; 0 nothing to slice, -1 busy, -2 no sample, -3 the
  /// sample changed. `kNoResult` when there is nothing new.
  int TakeSliceResult() { return result_.exchange(kNoResult); }
  /// Counts the slicings started.
  int SliceJobsStarted() const { return started_; }
  void SetChopRequest(ChopRequest request);
  void ResetChopRequest() { SetChopRequest({}); }

  int SliceCount();
  /// False when `i` is out of range.
  bool GetSlice(int i, int& start, int& end);
  std::int64_t SampleFrameCount();
  bool HasSlices();
  /// The sampler's zones, leaving out those that play pieces of the loaded sample.
  int CountLoadedZones();
  /// The source of the pieces, or of the single zone when there are none.
  std::optional<EditedSample> SourceSample();

  /// The user's changes of the pieces (see piece_edits.h). The zones that played a piece that moved play it where it
  /// is now. False when nothing changed.
  bool MoveSliceEdge(int i, bool end, std::int64_t frame, bool join);
  bool AddSliceAt(std::int64_t frame);
  bool DeleteSlice(int i);
  /// Plays piece i; nothing for a piece under 2 frames.
  bool PreviewSlice(int i);
  /// Kind 1 the whole sample, 2 its pieces one after the other; as "Samp Play Mode" plays.
  bool StartSamplePreview(int kind);
  bool CanPreview(int kind);
  /// The frame of the sample that the whole-sample preview plays; -1 otherwise.
  std::int64_t PreviewFrame();

  /// Piece i alone on the key. `status` is 1 while a load runs, 2 without such a piece.
  bool PlaceSliceOnKey(int i, int key, int* status = nullptr);
  /// The pieces on the pads, in place of the zones that played pieces. The number placed; none, with `status` 1,
  /// while a load runs.
  int MapPiecesToPads(int* status = nullptr);
  /// One zone over the whole keyboard that plays a zone's sample (zone >= 0), a piece (slice >= 0) or the whole
  /// sample. The new zone's index; -1 while a load runs, -2 when not allowed, -3 for a zone that is not there.
  int MapSlicesToPads(int slice, int zone);
  bool CanMapWholeSample();

  /// Of the pieces' source, or the single zone's sample. Kept for the same sample.
  DetectedTempo DetectSampleTempo();

 private:
  struct Source {
    kvnode::SampleBlockRef block;
    double sampleRate = 44100;
  };
  struct Sliced {
    Source source;
    std::vector<SampleSlice> pieces;
  };

  void Slice(const SliceSettings& settings);
  bool LoadsRun();
  /// The sample of the pieces, which the sampler's store keeps and saves.
  Sliced Current();
  kvnode::Zone PieceZone(const Source& source, SampleSlice piece, int key) const;
  /// Keeps the pieces, and moves the zones of those that moved.
  void Store(const Sliced& sliced, const std::vector<MovedPiece>& moved);

  SamplerEditParts parts_;
  SamplePreviews& previews_;
  std::function<bool()> liveChopActive_;
  std::mutex mutex_;  // Everything below.
  ChopRequest request_;
  std::shared_ptr<const void> tempoOf_;
  std::int64_t tempoLength_ = -1;
  DetectedTempo tempo_;
  std::vector<SampleSlice> previewPieces_;
  int previewMode_ = 0;
  std::int64_t previewLength_ = 0;

  std::atomic<bool> slicing_{false};
  std::atomic<int> result_{kNoResult};
  Relaxed<int> started_{0};
};
