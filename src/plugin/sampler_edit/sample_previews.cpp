/*
 * Starts and stops the preview voice and remembers what it was given, so that the editor can ask
 * what plays. Each accepted start or stop raises `requests_`, which outdates a decode still under
 * way. The kind, the audio and the piece starts change together under `mutex_`, so readers that
 * take the lock find them matching.
 */
#include "plugin/sampler_edit/sample_previews.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "files/audio/audio_file.h"
#include "files/library/wavetable_library.h"
#include "plugin/audio/renderer.h"
#include "plugin/host/plugin.h"
#include "plugin/session/session.h"
#include "plugin/undo/undo_history.h"

SamplePreviews::SamplePreviews(const SamplerEditParts& parts) : parts_(parts), player_(parts.audio.Preview()) {}

bool SamplePreviews::Play(std::shared_ptr<const PreviewPCM> pcm, float gain, Kind kind,
                          std::vector<std::int64_t> pieceStarts) {
  // Too short to play: what plays goes on.
  if (!pcm || std::min(pcm->left.size(), pcm->right.size()) < 2) return false;
  ++requests_;
  const std::lock_guard lock(mutex_);
  kind_ = kind;
  pcm_ = pcm;
  pieceStarts_ = std::move(pieceStarts);
  player_.Start(std::move(pcm), gain);
  return true;
}

void SamplePreviews::StopPreviewPcm() {
  ++requests_;
  const std::lock_guard lock(mutex_);
  kind_ = Kind::None;
  pcm_ = nullptr;
  pieceStarts_.clear();
  player_.Stop();
}

void SamplePreviews::StartPreviewLoad(const std::string& path) {
  if (path.empty()) return;
  // The load remembers its own number. If it took 5 and a later preview raised the count to 6, its
  // decoded audio is discarded.
  const unsigned request = ++requests_;
  parts_.sound.Jobs().Start(LoadTarget::Preview, [this, path, request](const JobRunner::Ticket& ticket) -> Outcome {
    Result<DecodedAudio> audio = DecodeAudioFile(path);
    if (!audio) return audio.GetError();
    auto pcm = std::make_shared<PreviewPCM>();
    pcm->sampleRate = audio->sampleRate;
    // Must come before the left channel is moved out, as a mono file copies it here.
    pcm->right = audio->right.empty() ? audio->left : std::move(audio->right);
    pcm->left = std::move(audio->left);
    ticket.Commit([&] {
      if (requests_ != request) return;
      const std::lock_guard lock(mutex_);
      kind_ = Kind::File;
      pcm_ = pcm;
      pieceStarts_.clear();
      player_.Start(std::move(pcm), kFileGain);
    });
    return {};
  });
}

SamplePreviews::Kind SamplePreviews::Playing() const {
  const std::lock_guard lock(mutex_);
  // `kind_` keeps its value when the audio runs out by itself, so the player's position decides.
  return player_.Position() == PreviewPlayer::kStopped ? Kind::None : kind_;
}

int SamplePreviews::PreviewState() const {
  switch (Playing()) {
    case Kind::WholeSample: return 1;
    case Kind::Pieces: return 2;
    default: return 0;
  }
}

std::int64_t SamplePreviews::Position() const { return player_.Position(); }

int SamplePreviews::PreviewSliceIndex() const {
  const std::lock_guard lock(mutex_);
  const std::int64_t position = player_.Position();
  if (kind_ != Kind::Pieces || position < 0 || pieceStarts_.empty()) return -1;
  // Finds the first piece that starts after the position. With starts 0, 100 and 250, position 100
  // finds the third, and one back is piece 1.
  const auto after = std::ranges::upper_bound(pieceStarts_, position);
  return static_cast<int>(std::max<std::ptrdiff_t>(0, after - pieceStarts_.begin() - 1));
}

std::shared_ptr<PreviewPCM> SamplePreviews::PcmOf(const EditedSample& sample) {
  auto pcm = std::make_shared<PreviewPCM>();
  pcm->sampleRate = sample.sampleRate;
  pcm->left = sample.left;
  pcm->right = sample.IsStereo() ? sample.right : sample.left;
  return pcm;
}
