/*
 * Holds the knob values of the delay, reverb, granular and stereo tool effects, with the defaults
 * they start from. The structs are plain values that check nothing: the ranges beside the fields
 * are not enforced here, and readers such as ReverbDecay::Of and StereoTool::Process clamp for
 * themselves. Every `mix` starts at 0.
 */
#pragma once

namespace kvnode {

enum class DelayFilterType : int { LowPass, HighPass, BandPass };
enum class DelaySacred : int { Free, Phi, Pi, Steps, Tesla };

struct DelaySettings {
  float mix = 0;  ///< "Pi Delay"
  float timeMs = 375;
  int syncChoice = 0;   ///< "Delay Sync": 0 is off.
  int rightChoice = 0;  ///< "Delay R Mode"
  float timeRightMs = 375;
  float feedback = 0.35f;  ///< -0.95..0.95
  bool pingPong = false;
  DelayFilterType filterType = DelayFilterType::LowPass;
  float dampHz = 8000;  ///< The cutoff of the filter in the feedback path.
  float drive = 0;      ///< 0..1
  DelaySacred sacred = DelaySacred::Free;
  bool hold = false;
  float flutter = 0;        ///< 0..1
  float phiMod = 0;         ///< 0..1
  float fibLattice = 0;     ///< 0..1
  float diffusion = 0;      ///< 0..1
  float crossFeedback = 0;  ///< 0..1
  float haasMs = 0;         ///< -50..50
  float duck = 0;           ///< 0..1
  bool reverse = false;
};

// The values index the table behind TimesOf, so a new pattern needs its row at the same place; a
// value without one gets Gardner's times.
enum class ReverbPattern : int { Gardner, Fibonacci, Pi, Phi, Tesla, Primes, Cymatic, Cathedral, Garage, Bathroom };
// VoicingOf indexes its table with these values and clamps them to Custom..Spring, so an algorithm
// added after Spring gets Spring's voicing until that bound moves too.
enum class ReverbAlgorithm : int { Custom, Plate, Hall, Room, Spring };
enum class ReverbMatrix : int { Hadamard, Householder };

struct ReverbSettings {
  float mix = 0;       ///< "Fib Reverb"
  // Exponential in time: each 1/12 doubles the decay, from 1/64 s through 1 s at 0.5 up to 64 s.
  // The default gives about 5.3 s before the algorithm's scale.
  float size = 0.7f;   ///< 0..1
  // Shortens the treble's decay, down to 0.15 of the main time at 1; 0.35 with Custom leaves about
  // 0.7 of it.
  float damp = 0.35f;  ///< 0..1
  float dampLow = 0;   ///< 0..1
  float preDelayMs = 10;
  float width = 1;    ///< 0..2
  float room = 1;     ///< 0.25..6 times
  float shimmer = 0;  ///< 0..1
  float shimmerSemitones = 12;
  ReverbPattern pattern = ReverbPattern::Gardner;  ///< "Rev Sacred"
  ReverbAlgorithm algorithm = ReverbAlgorithm::Custom;
  ReverbMatrix matrix = ReverbMatrix::Hadamard;
  bool hold = false;
  float modDepth = 0;  ///< "Reverb Mod": 0..1
  float modRateHz = 0.25f;
  float impulseMix = 0;      ///< 0..1
  float diffusion = 0.571f;  ///< 0..1
  // Multiplies the main decay time after the algorithm's scale, so 2 lets the bass ring twice as
  // long.
  float lowDecay = 1;        ///< 0.1..2 times
  float midGain = 1;         ///< 0.5..1, linear
  // Works on top of `damp`: both factors multiply the main time.
  float highDecay = 1;       ///< 0.1..2 times
  float preLowCutHz = 20;
  float preHighCutHz = 20000;
  float postTiltDb = 0;
  float duck = 0;  ///< 0..1
  float duckThresholdDb = -30;
  bool reverse = false;
  float gate = 0;  ///< 0..1
  float gateMs = 200;
  // An amplitude, unlike `duckThresholdDb`: 0.05 is about -26 dB.
  float gateThreshold = 0.05f;  ///< 0..1, linear
};

enum class GranularWindow : int { Hann, Gauss, Rectangle, Tukey, Triangle };
enum class GranularSpawn : int { Even, Fib, Phi, Pi };

struct GranularFxSettings {
  float mix = 0;
  float density = 10;  ///< -100..100 grains a second
  float sizeMs = 80;
  float pitchSemitones = 0;
  float spread = 0.5f;                           ///< 0..1
  float position = 0;                            ///< 0..1
  float jitter = 0.618f;                         ///< 0..1
  GranularWindow window = GranularWindow::Hann;  ///< "Gran Shape"
  int scaleChoice = 0;                           ///< "Gran PQ": 0 is off.
  float reverse = 0;                             ///< 0..1
  float stretch = 1;                             ///< 0..2
  float wobbleHz = 0;                            ///< "Gran W LFO Hz"
  float wobbleDepth = 0;                         ///< "Gran W LFO Dep": 0..1
  float lowPassHz = 20000;
  GranularSpawn spawn = GranularSpawn::Even;
  float spray = 0;    ///< 0..1
  float scrub = 0;    ///< -1..1
  float shimmer = 0;  ///< 0..1
  float texture = 0;  ///< 0..1
  bool freeze = false;
};

struct StereoToolSettings {
  float mix = 0;
  // Scales the side signal: 0 folds to mono, 2 doubles the difference between the channels.
  float width = 1;       ///< 0..2
  float mid = 1;         ///< 0..2
  // Anything up to 1 Hz counts as off too, and a cutoff above 500 Hz acts as 500.
  float bassMonoHz = 0;  ///< 0 is off.
  // Only turns a channel down: -1 silences the right and leaves the left as it is.
  float balance = 0;     ///< -1..1
};

}  // namespace kvnode
