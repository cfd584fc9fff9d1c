/*
 * Mixes an audition into the output, resampled by linear interpolation. `Start` and `Stop` publish
 * a request, which `AddTo` picks up on the audio thread; that thread alone moves `position_` and
 * publishes a copy for display.
 */
#include "plugin/audio/preview_player.h"

#include "dsp/scalar.h"

namespace {

/// Audio that does not say its rate, or says one that cannot be, plays at the usual rate.
double PlayingRate(const PreviewPCM& pcm) {
  constexpr double kUsualRate = 44100;
  return std::isfinite(pcm.sampleRate) && pcm.sampleRate > 0 ? pcm.sampleRate : kUsualRate;
}

}  // namespace

void PreviewPlayer::Start(std::shared_ptr<const PreviewPCM> pcm, float gain, int64_t startFrame) {
  if (!pcm || startFrame < 0) return Stop();
  publishedPosition_ = startFrame;
  // Must come before the request, which moves `pcm` away.
  started_.store(pcm.get());
  requests_.Publish(std::make_shared<const Request>(Request{std::move(pcm), gain, startFrame}));
}

void PreviewPlayer::Stop() {
  publishedPosition_ = kStopped;
  started_.store(nullptr);
  requests_.Publish(nullptr);
}

void PreviewPlayer::AddTo(kvnode::StereoSpan audio, double sampleRate) {
  const bool isNew = requests_.Update();
  const Request* request = requests_.Current();
  if (isNew) {
    requests_.ReleasePrevious();
    position_ = static_cast<double>(request ? request->startFrame : kStopped);
  } else if (position_ < 0) {
    return;
  }
  // A request that has ended stays current; the negative position is what keeps it silent.
  if (request && !Play(*request, audio, sampleRate)) position_ = kStopped;
  publishedPosition_ = static_cast<int64_t>(position_);
}

bool PreviewPlayer::Play(const Request& request, kvnode::StereoSpan audio, double sampleRate) {
  const PreviewPCM& pcm = *request.pcm;
  // Interpolation reads one frame ahead, so 1000 frames end at 999 and the last pair is 998 and
  // 999. Empty audio gives -1 and never plays.
  const double end = static_cast<double>(std::min(pcm.left.size(), pcm.right.size())) - 1;
  const double step = PlayingRate(pcm) / sampleRate;
  for (int i = 0; i < audio.frames && position_ < end; ++i) {
    const auto frame = static_cast<size_t>(position_);
    const auto fraction = static_cast<float>(position_ - static_cast<double>(frame));
    audio.left[i] += request.gain * kvnode::Lerp(pcm.left[frame], pcm.left[frame + 1], fraction);
    audio.right[i] += request.gain * kvnode::Lerp(pcm.right[frame], pcm.right[frame + 1], fraction);
    position_ += step;
    // The remainder keeps the fraction, so the loop stays in time: with an end of 999, position
    // 999.5 becomes 0.5.
    if (pcm.loop && position_ >= end) position_ = std::fmod(position_, end);
  }
  return position_ < end;
}
