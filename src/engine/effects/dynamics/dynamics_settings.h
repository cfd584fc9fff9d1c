/*
 * Holds the user's choices for the four dynamics effects as plain values with their defaults.
 * Nothing here enforces a range, so the code that reads a value has to limit it.
 */
#pragma once

#include <array>

namespace kvnode {

enum class CompSacred : int { Free, Phi, Phi2, Pi, Tesla, Fib };
enum class CompDetector : int { Peak, Rms, TruePeak, Power };
enum class CompTopology : int { Downward, Parallel, Upward, UpDown };
enum class CompVintage : int { Clean, Optical, Fet, Vca };
enum class CompBandState : int { On, Mute, Solo };

// With three bands, these replace the threshold, ratio, attack and release of the whole signal.
struct CompressorBandSettings {
  float thresholdDb = -18;
  float ratio = 4;
  float attackMs = 10;
  float releaseMs = 100;
  float gainDb = 0;
  CompBandState state = CompBandState::On;
  float upwardThresholdDb = -60;  ///< The low band's also serves the single-band compressor.
  // The share of the distance under the upward threshold that becomes gain in UpDown: 10 dB under
  // gives +5 dB at 0.5 and -5 dB at -0.5.
  float upwardRatio = 0.5f;       ///< -1..1; likewise.
};

struct CompressorSettings {
  float mix = 1;  ///< "Sacred Comp"
  float thresholdDb = -20;
  float ratio = 4;  ///< The ratio itself, not its place in the menu.
  float attackMs = 10;
  float releaseMs = 100;
  float kneeDb = 6;  ///< 0..12
  CompSacred sacred = CompSacred::Free;
  CompDetector detector = CompDetector::Peak;
  bool autoMakeup = true;
  float makeupDb = 0;
  float lookaheadMs = 0;
  float sidechainHighPassHz = 0;  ///< 0 is off.
  CompTopology topology = CompTopology::Downward;
  CompVintage vintage = CompVintage::Clean;
  bool multiband = false;
  float crossoverLowHz = 200;
  float crossoverHighHz = 2000;
  std::array<CompressorBandSettings, 3> bands;  ///< Low, mid, high.
  // The most that upward compression may add, limited to 0..30 when read.
  float upwardCapDb = 8;
  bool midSide = false;  ///< "Comp Mode"
  float stereoLink = 1;  ///< 0..1
  float rangeDb = 0;     ///< -48..0; 0 is unlimited.
  bool autoRelease = false;
};

struct LimiterSettings {
  float mix = 0;
  float ceilingDb = -0.3f;
  float releaseMs = 50;
  // Also the latency the limiter reports, after a clamp to 0..10 ms.
  float lookaheadMs = 2;
};

enum class GateDetector : int { Peak, Rms };

struct GateSettings {
  float mix = 0;
  float thresholdDb = -40;
  // A depth counted upwards, unlike the compressor's: 60 closes the gate to -60 dB, and from 79.5
  // on it closes to silence.
  float rangeDb = 60;
  float attackMs = 0.5f;
  float holdMs = 50;
  float releaseMs = 120;
  float sidechainHighPassHz = 0;
  GateDetector detector = GateDetector::Peak;
};

enum class TransientLink : int { Stereo, DualMono };

struct TransientSettings {
  float mix = 0;
  float attack = 0;    ///< -1..1
  float sustain = 0;   ///< -1..1
  float speed = 0.3f;  ///< 0..1
  float outputDb = 0;
  TransientLink link = TransientLink::Stereo;
};

}  // namespace kvnode
