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
  /// Longer than any fade out of a spectrum that leaves, at every rate up to 384 kHz.
  static constexpr int kLeavingFrames = 32768;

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
  /// The same, for calls that stand for `frames` samples each. The spectrum that the latest one replaced stays valid
  /// as `Leaving` for kLeavingFrames of them, so that what sounds with it can fade out.
  const ImpulseSpectrum* TakeKeepingTheLast(int frames);
  /// What Take last returned.
  const ImpulseSpectrum* Current() const { return spectrum_.Current(); }
  const ImpulseSpectrum* Leaving() const { return spectrum_.Previous(); }

 private:
  void PublishSpectrum();

  mutable std::mutex mutex_;
  std::shared_ptr<const ImpulseResponse> response_;
  double sampleRate_ = 0;
  HandOff<ImpulseSpectrum> spectrum_;
  int leavingFrames_ = 0;  ///< Audio thread.
};

}  // namespace kvnode
