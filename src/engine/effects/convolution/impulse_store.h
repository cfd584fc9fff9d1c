#pragma once

#include <memory>
#include <mutex>

#include "base/hand_off.h"
#include "model/impulse_response.h"

namespace kvnode {

class ImpulseSpectrum;

/// Keeps an impulse response as it was loaded, and its spectrum for the current sample rate.
class ImpulseStore {
 public:
  // Any thread but the audio thread.

  /// Makes the spectrum anew when the rate is another than before.
  void Prepare(double sampleRate);
  /// Null takes the response away. Of a longer one the first `ImpulseResponse::kMaxFrames` are kept, which is all that
  /// a saved sound holds.
  void Load(std::shared_ptr<const ImpulseResponse> response);
  std::shared_ptr<const ImpulseResponse> Stored() const;
  /// Frees the spectra that no longer sound.
  void Collect() { spectrum_.Collect(); }

  // Audio thread.

  /// The latest spectrum, valid until the next call; null when there is none.
  const ImpulseSpectrum* Take();
  /// What Take last returned.
  const ImpulseSpectrum* Current() const { return spectrum_.Current(); }

 private:
  void PublishSpectrum();

  mutable std::mutex mutex_;
  std::shared_ptr<const ImpulseResponse> response_;
  double sampleRate_ = 0;
  HandOff<ImpulseSpectrum> spectrum_;
};

}  // namespace kvnode
