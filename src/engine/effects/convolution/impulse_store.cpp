#include "engine/effects/convolution/impulse_store.h"

#include <utility>

#include "engine/effects/convolution/impulse_spectrum.h"

namespace kvnode {

void ImpulseStore::Prepare(double sampleRate) {
  const std::lock_guard lock(mutex_);
  if (std::exchange(sampleRate_, sampleRate) != sampleRate) PublishSpectrum();
}

void ImpulseStore::Load(std::shared_ptr<const ImpulseResponse> response) {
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

void ImpulseStore::PublishSpectrum() {
  const bool sounds = response_ && !response_->left.empty() && sampleRate_ > 0;
  spectrum_.Publish(sounds ? std::make_shared<const ImpulseSpectrum>(*response_, sampleRate_) : nullptr);
}

}  // namespace kvnode
