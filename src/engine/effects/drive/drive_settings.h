/*
 * Plain settings for a distortion and a bit crusher, with the choices of curve, filter and
 * oversampling they offer. The structs hold values and no behaviour, so nothing here enforces the
 * ranges noted beside the fields. By default the distortion's mix is 1 and the crusher's is 0.
 */
#pragma once

#include <array>

namespace kvnode {

// The order matters, because a band stores its choice as the enumerator's value plus one: a
// typeChoice of 3 means value 2, HardClip. Moving an entry changes what stored numbers mean.
enum class ClipType : int {
  Tanh,
  SoftClip,
  HardClip,
  Cubic,
  Fold,
  Bitcrush,
  FibTanh,
  Tesla369,
  Tape,
  FibStack,
  SinFold,
  TriFold,
};
// Must grow together with ClipType, since nothing ties the two: Tanh is 0 and TriFold is 11, which
// makes 12.
inline constexpr int kNumClipTypes = 12;

enum class DistSacred : int { Classic, Fib, Pi, Phi, Tesla };
// The values are positions and not factors: X4 has the value 2, and Auto names no factor at all.
enum class DistOversampling : int { X1, X2, X4, Auto };
enum class DistFilterType : int { None, LowPass, HighPass, BandPass };

struct DistortionBandSettings {
  float drive = 0;     ///< 0..1
  float mix = 1;       ///< 0..1, multiplied by the effect's mix.
  int typeChoice = 0;  ///< 0 follows the effect's type; otherwise a ClipType plus one.
};

struct DistortionSettings {
  float mix = 1;
  float drive = 0;  ///< "Tesla Dist": -1..1 for -30..+30 dB.
  ClipType type = ClipType::Tanh;
  float toneHz = 20000;  ///< 400..20000
  float bias = 0;        ///< -0.5..0.5
  DistSacred sacred = DistSacred::Classic;
  DistOversampling oversampling = DistOversampling::X4;
  DistFilterType filter = DistFilterType::None;
  float filterCutoffHz = 1000;
  float filterResonance = 0;  ///< 0..1
  float filterBlend = 1;      ///< 0..1
  bool filterPre = false;
  bool midSide = false;    ///< "Dist Mode"
  bool multiband = false;  ///< "Dist MB Mode"
  float crossoverLowHz = 250;
  float crossoverHighHz = 3000;
  std::array<DistortionBandSettings, 3> bands;  ///< Low, mid, high.
  bool autoGain = false;
  bool safePeak = false;
};

enum class CrushFilterType : int { LowPass, HighPass };
enum class CrushHold : int { ZeroOrder, Linear };
enum class CrushSacred : int { Free, FibBits, PiRate, PhiMix };

struct BitcrusherSettings {
  float mix = 0;
  float rateAmount = 0;  ///< "Crush SR": 0..1
  float bitAmount = 0;   ///< "Bit Crush": 0..1
  float drive = 0;       ///< 0..1
  float dither = 0;      ///< 0..1
  float filterHz = 20000;
  CrushFilterType filterType = CrushFilterType::LowPass;
  float tilt = 0;      ///< -1..1
  float stereo = 0;    ///< 0..1
  float dcOffset = 0;  ///< -0.5..0.5
  CrushHold hold = CrushHold::ZeroOrder;
  float asymmetry = 0;  ///< -1..1
  bool antiAlias = false;
  float noiseShaping = 0;  ///< 0..1
  CrushSacred sacred = CrushSacred::Free;
};

}  // namespace kvnode
