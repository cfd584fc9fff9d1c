/*
 * Guards the response and the rate with a mutex for the other threads, and passes new spectra to
 * the audio thread through a HandOff, so the Take methods do not lock that mutex. Prepare and Load
 * both lead to PublishSpectrum and may come in either order: until there is a rate and a response,
 * null is published.
 */
#include "engine/effects/convolution/impulse_store.h"

#include <utility>

#include "engine/effects/convolution/impulse_spectrum.h"

namespace kvnode {

void ImpulseStore::Prepare(double sampleRate) {
  const std::lock_guard lock(mutex_);
  if (std::exchange(sampleRate_, sampleRate) != sampleRate) PublishSpectrum();
}

namespace {

std::shared_ptr<const ImpulseResponse> Shortened(std::shared_ptr<const ImpulseResponse> response) {
  constexpr std::size_t kMost = ImpulseResponse::kMaxFrames;
  if (!response || response->left.size() <= kMost) return response;
  auto shortened = std::make_shared<ImpulseResponse>(*response);
  shortened->left.resize(kMost);
  if (!shortened->right.empty()) shortened->right.resize(kMost);
  return shortened;
}

}  // namespace

void ImpulseStore::Load(std::shared_ptr<const ImpulseResponse> response) {
  response = Shortened(std::move(response));
  const std::lock_guard lock(mutex_);
  response_ = std::move(response);
  PublishSpectrum();
}

std::shared_ptr<const ImpulseResponse> ImpulseStore::Stored() const {
  const std::lock_guard lock(mutex_);
  return response_;
}

const ImpulseSpectrum* ImpulseStore::Take() {
  if (spectrum_.Update()) spectrum_.ReleasePrevious();
  return spectrum_.Current();
}

const ImpulseSpectrum* ImpulseStore::TakeKeepingTheLast(int frames) {
  if (spectrum_.Update()) {
    // With calls of 512 frames, the replaced spectrum is released at the 64th call after this one.
    leavingFrames_ = kLeavingFrames;
  } else if (spectrum_.Previous() && (leavingFrames_ -= frames) <= 0) {
    spectrum_.ReleasePrevious();
  }
  return spectrum_.Current();
}

// Called with mutex_ held, so spectra are published in the order of the changes.
void ImpulseStore::PublishSpectrum() {
  const bool sounds = response_ && !response_->left.empty() && sampleRate_ > 0;
  spectrum_.Publish(sounds ? std::make_shared<const ImpulseSpectrum>(*response_, sampleRate_) : nullptr);
}

}  // namespace kvnode
