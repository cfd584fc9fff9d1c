#pragma once

#include <array>

namespace kvnode {

/// The LFO of the chorus and the phaser; the flanger has the first two.
enum class SweepShape : int { Sine, Triangle, Square, SampleAndHold };

/// The delay of the flanger and the stage spacing of the phaser.
enum class SweepSacred : int { Classic, Fib, Pi, Phi, Tesla };

/// The LFO of the tremolo and of the rotary speaker's rotors.
enum class TremoloShape : int { Sine, Triangle, Square, SawUp, SawDown, Random };

enum class ChorusSacred : int { Linear, Fib, Phi, Pi };
enum class ChorusEnsemble : int { Manual, Vintage1, Vintage2, Spatial, Ensemble };

struct ChorusSettings {
  float mix = 0;
  float rateHz = 0.6f;  ///< After tempo sync, like every rate here.
  float depthMs = 2;    ///< 0..15
  float delayMs = 10;
  int voices = 1;
  float spread = 0.5f;    ///< 0..1
  float feedback = 0.1f;  ///< -0.95..0.95
  float brilliance = 0;   ///< 0..1
  float bbd = 0;          ///< 0..1
  float stereoMs = 0;     ///< -20..20
  float throughZero = 0;  ///< 0..1
  SweepShape shape = SweepShape::Sine;
  float width = 1;    ///< 0..1
  float wow = 0;      ///< 0..1
  float flutter = 0;  ///< 0..1
  float tone = 0;     ///< -1..1
  ChorusSacred sacred = ChorusSacred::Linear;
  ChorusEnsemble ensemble = ChorusEnsemble::Manual;
};

struct FlangerSettings {
  float mix = 0;
  float rateHz = 0.5f;
  float depth = 0.5f;     ///< 0..1
  float feedback = 0.3f;  ///< -0.95..0.95
  float centerMs = 3.14159f;
  bool throughZero = false;
  float barber = 0;        ///< -1..1
  float stereoCycles = 0;  ///< 0..0.5
  SweepShape shape = SweepShape::Sine;
  SweepSacred sacred = SweepSacred::Classic;
};

struct PhaserSettings {
  float mix = 0;
  float rateHz = 0.5f;
  float depth = 0.8f;     ///< 0..1
  float feedback = 0.5f;  ///< -1..1
  float centerHz = 894;
  int stagesChoice = 2;    ///< 0..5 for 2, 4, 6, 8, 12 or 24 stages.
  float stereoCycles = 0;  ///< 0..0.5
  SweepShape shape = SweepShape::Sine;
  float drive = 0;   ///< 0..1
  float manual = 0;  ///< 0..1
  float wetPan = 0;  ///< -1..1
  float highPassHz = 10;
  float midSide = 0;  ///< 0..1
  float threeD = 0;   ///< 0..1
  SweepSacred sacred = SweepSacred::Classic;
};

struct RotorSettings {
  TremoloShape shape = TremoloShape::Sine;
  float rateHz = 1;
  float depth = 0.5f;  ///< 0..1
  float delayMs = 0;   ///< From the start of a phrase until the rotor turns.
  float levelDb = 0;
};

struct RotarySettings {
  float mix = 0;
  float crossoverLowHz = 250;
  float crossoverHighHz = 2000;
  float width = 0.7f;                  ///< 0..1
  float doppler = 0.5f;                ///< 0..1
  std::array<RotorSettings, 3> bands;  ///< Low, mid, high.
};

struct TremoloSettings {
  float mix = 0;
  float rateHz = 4;
  float depth = 0.5f;  ///< 0..1
  float stereo = 0;    ///< 0..1
  float vibratoCents = 0;
  TremoloShape shape = TremoloShape::Sine;
  bool retrigger = false;
};

enum class RingSacred : int { Free, Phi, Pi, Fib, Tesla369, TeslaTracking };
enum class RingShape : int { Sine, Triangle, Square, Saw };
enum class RingShifter : int { Ring, SidebandUp, SidebandDown };

struct RingModSettings {
  float mix = 0;
  float frequencyHz = 440;
  RingSacred sacred = RingSacred::Free;
  RingShape shape = RingShape::Sine;
  RingShifter shifter = RingShifter::Ring;
  float highPassHz = 10;
  float stereo90 = 0;  ///< 0..1
  float envelope = 0;  ///< 0..1
  float sub = 0;       ///< 0..1
  float bell = 0;      ///< 0..1
};

}  // namespace kvnode
