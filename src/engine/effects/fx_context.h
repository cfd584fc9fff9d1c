#pragma once

#include <cstdint>
#include <limits>

namespace kvnode {

/// The longest block assumed by a set-up that is not told the host's.
inline constexpr int kAssumedMaxBlockFrames = 1024;

class ImpulseSpectrum;

/// What the effects need to know of the engine besides their settings. It describes the first sample of the audio it
/// comes with.
struct FxContext {
  static constexpr std::int64_t kNoSong = std::numeric_limits<std::int64_t>::min();

  std::int64_t samplePosition = 0;
  /// The start of the latest phrase on the same clock: it times onsets, rotor delays and the tremolo's retrigger. A
  /// phrase starts with the first key after a pause of at least 0.12 s, so the notes of a chord or of a legato line
  /// that follow it do not close an onset again or restart the tremolo in the middle of the phrase.
  std::int64_t phraseStart = -(std::int64_t{1} << 40);
  /// The host's song position less samplePosition, kNoSong while the host plays no song. It holds while the song plays
  /// on and changes when the host's position jumps.
  std::int64_t songOffset = kNoSong;
  float tempoBpm = 120;    ///< 1..999
  float trackingHz = 440;  ///< The pitch that the ring modulator can follow; at least 20.
  bool analysing = false;  ///< An editor is open, so spectra and band meters are wanted.
  /// The room of the reverb's impulse layer, if one is loaded. It must not be kept.
  const ImpulseSpectrum* impulse = nullptr;
  /// The room that `impulse` replaced a moment ago, for the layer to fade out of; null when there is none. It must not
  /// be kept either.
  const ImpulseSpectrum* leavingImpulse = nullptr;
  /// The compressor's external side-chain, as long as the audio; both null for internal detection.
  const float* keyLeft = nullptr;
  const float* keyRight = nullptr;

  /// The context `offset` samples later.
  FxContext At(int offset) const {
    FxContext later = *this;
    later.samplePosition += offset;
    if (HasKey()) {
      later.keyLeft += offset;
      later.keyRight += offset;
    }
    return later;
  }

  bool HasKey() const { return keyLeft != nullptr && keyRight != nullptr; }
};

}  // namespace kvnode
