#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "plugin/audio/preview_player.h"
#include "plugin/sampler_edit/sample_edit.h"
#include "plugin/sampler_edit/sampler_edit_parts.h"

/// What the preview voice plays for the sampler's editor and browser, and which of them plays now.
class SamplePreviews {
 public:
  enum class Kind { None, WholeSample, Pieces, Piece, LiveChop, File };
  static constexpr float kEditorGain = 0.6f, kFileGain = 0.4f;

  explicit SamplePreviews(const SamplerEditParts& parts);

  // Main thread.
  /// Stops what played. `pieceStarts` are the frames in `pcm` at which each piece of a pieces preview begins.
  bool Play(std::shared_ptr<const PreviewPCM> pcm, float gain, Kind kind, std::vector<std::int64_t> pieceStarts = {});
  /// Stops the preview, and keeps a file that is still being decoded from playing.
  void StopPreviewPcm();
  /// Decodes an audio file in the background and plays it, unless another preview was asked for meanwhile.
  void StartPreviewLoad(const std::string& path);
  /// 0 none, 1 the whole sample, 2 its pieces, while the preview voice still plays them.
  int PreviewState() const;
  /// The kind that plays now.
  Kind Playing() const;
  /// In frames of what plays; -1 when nothing does.
  std::int64_t Position() const;
  /// The piece that a pieces preview plays; -1 when none.
  int PreviewSliceIndex() const;

  /// The audio of a sample for the preview voice, which plays two channels.
  static std::shared_ptr<PreviewPCM> PcmOf(const EditedSample& sample);

 private:
  SamplerEditParts parts_;
  PreviewPlayer& player_;
  mutable std::mutex mutex_;
  Kind kind_ = Kind::None;
  std::shared_ptr<const PreviewPCM> pcm_;
  std::vector<std::int64_t> pieceStarts_;
  std::atomic<unsigned> requests_{0};
};
