/*
 * Drives, holds and quantises the signal, then shapes its tone and blends it with the dry input.
 * Process takes the dry copy first, since every later stage works in place. Crush lifts the signal
 * onto the level that silence takes after the drive and removes that level again after the
 * quantiser. Knobs glide by the chunk, while changes of hold or filter type dip through a fade;
 * Start puts all of these at their settings and clears the filters.
 */
#include "engine/effects/drive/bitcrusher.h"

#include "dsp/fast_math.h"

namespace kvnode {
namespace {

/// Hold periods are counted at this rate, so that they sound the same at any other.
constexpr double kReferenceRate = 48000;
constexpr float kLongestExtraPeriod = 31, kLongestExtraPiPeriod = 31.4159f, kShortestHeldPeriod = 1.0001f;
constexpr float kMostBits = 16, kFewestBits = 2;
constexpr float kFibonacciBits[] = {2, 3, 5, 8, 13};
constexpr float kPhiMixExponent = 0.618034f;
constexpr float kMostDcOffset = 0.5f;

/// The two sections of a fourth-order Butterworth low-pass, a tenth below the Nyquist frequency of the held signal.
constexpr float kAntiAliasQs[] = {0.5411961f, 1.3065629f};
constexpr float kAntiAliasShareOfRate = 0.45f;

constexpr float kLowestFilterHz = 20, kHighestFilterHz = 20000, kFilterQ = 0.707f;
constexpr float kOpenHighPassHz = 25, kOpenLowPassHz = 19990, kOpenLowPassShareOfRate = 0.49f;
constexpr TiltFilter::Range kTiltRange = {.lowHz = 500, .highHz = 2000, .fullDb = 9};
constexpr double kDcBlockerHz = 19;
/// Below this rate the DC blocker and the bit depth's glide are timed as at this rate.
constexpr double kLowestTimedRate = 8000;

/// The stage before the quantiser: an offset, then a soft clipper whose two sides have different gains.
class DriveStage {
 public:
  // Drive 0, 0.5 and 1 give gains of 1, 5.5 and 10.
  DriveStage(float drive, float asymmetry, float offset)
      : gain_(Lerp(1.0f, kMostGain, drive)), lean_(kMostLean * asymmetry), offset_(offset) {}

  // Full asymmetry scales the positive side by 1.4 and the negative by 0.6. Near unity gain only
  // the difference between the leaning and the even clipper is added, so without asymmetry the
  // input passes unclipped.
  float Process(float x) const {
    x += offset_;
    const float clipped = SoftClipCubic(x * gain_ * (x >= 0 ? 1 + lean_ : 1 - lean_));
    // Without drive only what the asymmetry adds is kept.
    return gain_ > kLeastClippingGain ? clipped : x + (clipped - SoftClipCubic(x * gain_));
  }
  /// What silence becomes.
  float Resting() const { return Process(0); }
  float Makeup() const { return 1 / gain_; }

 private:
  static constexpr float kMostGain = 10, kLeastClippingGain = 1.001f, kMostLean = 0.4f;

  float gain_, lean_, offset_;
};

// Both channels go through the same map, so it must not keep the memory of one channel.
template <class Map>
void MapSamples(StereoSpan audio, Map map) {
  for (int i = 0; i < audio.frames; ++i) {
    audio.left[i] = map(audio.left[i]);
    audio.right[i] = map(audio.right[i]);
  }
}

// Gives no type where the filter would hardly be heard, which lets Filter skip it. At 32000 Hz a
// low-pass counts as open from 15680 Hz, well before the fixed limit.
std::optional<CrushFilterType> FilterTypeAt(CrushFilterType type, float hz, double sampleRate) {
  const bool isOpen = type == CrushFilterType::HighPass
                          ? hz <= kOpenHighPassHz
                          : hz >= kOpenLowPassHz || hz >= kOpenLowPassShareOfRate * sampleRate;
  return isOpen ? std::nullopt : std::optional(type);
}

float FilterHzOf(const BitcrusherSettings& settings) {
  return Clamp(settings.filterHz, kLowestFilterHz, kHighestFilterHz);
}
float AsymmetryOf(const BitcrusherSettings& settings) { return Clamp(settings.asymmetry, -1, 1); }
float OffsetOf(const BitcrusherSettings& settings) { return Clamp(settings.dcOffset, -kMostDcOffset, kMostDcOffset); }

}  // namespace

void Bitcrusher::StereoFilter::Reset() {
  states_ = {};
  // Zero marks that there is no earlier frequency, so the next one is taken without a glide.
  hz_ = 0;
}

void Bitcrusher::StereoFilter::Process(BiquadType type, float hz, float q, StereoSpan audio) {
  const BiquadCoefficients previous = coefficients_;
  // Only a new frequency triggers a design. A caller that changes the type or Q at the same
  // frequency has to Reset first, as Filter does.
  if (hz != hz_) coefficients_ = DesignBiquad(type, sampleRate_, hz, q);
  const bool glides = hz != hz_ && hz_ > 0;
  hz_ = hz;
  const ChunkRamp share(0, 1, audio.frames);
  for (int i = 0; i < audio.frames; ++i) {
    // Moves from the last chunk's coefficients to the new ones sample by sample, so that a sweep
    // has no steps between chunks.
    const BiquadCoefficients now = glides ? BiquadBetween(previous, coefficients_, share(i)) : coefficients_;
    audio.left[i] = states_[0].Process(now, audio.left[i]);
    audio.right[i] = states_[1].Process(now, audio.right[i]);
  }
}

void Bitcrusher::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  mix_.Prepare(sampleRate, kSlowerFxGlideSeconds);
  gliding_.Prepare(sampleRate, kSlowerFxGlideSeconds);
  bits_.Prepare(kFxGlideSeconds, std::max(sampleRate, kLowestTimedRate));
  filterHz_.Prepare(kSlowerFxGlideSeconds, sampleRate);
  hold_.Prepare(kShallowSwitchFade, sampleRate);
  for (StereoFilter& section : antiAlias_) section.Prepare(sampleRate);
  filter_.Prepare(sampleRate);
  filterType_.Prepare(kDeepSwitchFade, sampleRate);
  tilt_.Prepare(kTiltRange, sampleRate);
  // At 48000 Hz the pole is about 0.9975.
  dcPole_ =
      Clamp(static_cast<float>(1 - kTwoPi * kDcBlockerHz / std::max(sampleRate, kLowestTimedRate)), 0.9f, 0.99999f);
}

void Bitcrusher::Start(const FxParams& params, const FxContext&, FxStart start) {
  const BitcrusherSettings& settings = params.bitcrusher;
  mix_.Start(settings.mix, start);
  gliding_.Reset();
  bits_.Reset();
  filterHz_.Reset();
  hold_.JumpTo(settings.hold);
  for (StereoFilter& section : antiAlias_) section.Reset();
  // The quantiser starts from the level of silence, because Crush subtracts that level afterwards;
  // starting from zero with an offset set would put a step into the output.
  quantiser_.Reset(DriveStage(Clamp01(settings.drive), AsymmetryOf(settings), OffsetOf(settings)).Resting());
  filter_.Reset();
  filterType_.JumpTo(FilterTypeAt(settings.filterType, FilterHzOf(settings), sampleRate_));
  tilt_.Reset();
  dcBlockers_ = {};
}

float Bitcrusher::PeriodFor(const BitcrusherSettings& settings) const {
  const float amount = Clamp01(settings.rateAmount);
  const float extra = settings.sacred == CrushSacred::PiRate ? kLongestExtraPiPeriod : kLongestExtraPeriod;
  // The square gives finer control over short periods: amount 0.5 makes 8.75 samples at 48000 Hz
  // and 17.5 at 96000 Hz. At 44100 Hz amount 0 would give less than one sample, hence the floor.
  return Max((1 + extra * amount * amount) * static_cast<float>(sampleRate_ / kReferenceRate), 1);
}

float Bitcrusher::NextBits(const BitcrusherSettings& settings, int frames) {
  const float amount = Clamp01(settings.bitAmount);
  // The glide also runs in the Fibonacci mode, so that it is up to date when that mode ends.
  const float bits = Glide(bits_, Lerp(kMostBits, kFewestBits, amount), frames).To();
  if (settings.sacred != CrushSacred::FibBits) return bits;
  // Amount 0 picks 13 bits, 0.5 picks 5 and 1 picks 2. These values switch without a glide.
  return kFibonacciBits[std::lround((1 - amount) * (std::size(kFibonacciBits) - 1))];
}

void Bitcrusher::RemoveAliases(bool on, float period, StereoSpan audio) {
  // A period of 8.75 samples at 48000 Hz puts the cutoff near 2469 Hz.
  const float hz = kAntiAliasShareOfRate * static_cast<float>(sampleRate_) / period;
  for (std::size_t section = 0; section < antiAlias_.size(); ++section) {
    if (on && period > kShortestHeldPeriod) {
      antiAlias_[section].Process(BiquadType::LowPass, hz, kAntiAliasQs[section], audio);
    } else {
      // Clearing while idle lets the filter start later without old memory and without gliding
      // from an old cutoff.
      antiAlias_[section].Reset();
    }
  }
}

void Bitcrusher::Crush(const BitcrusherSettings& settings, StereoSpan audio) {
  const int frames = audio.frames;
  // Each glide advances once a chunk, and its end value serves the whole chunk.
  const DriveStage drive(gliding_.Next(Gliding::Drive, Clamp01(settings.drive), frames).To(),
                         gliding_.Next(Gliding::Asymmetry, AsymmetryOf(settings), frames).To(),
                         gliding_.Next(Gliding::DcOffset, OffsetOf(settings), frames).To());
  const float resting = drive.Resting(), makeup = drive.Makeup(), period = PeriodFor(settings);

  // The filter is spared the offset, which would make it thump as it starts.
  MapSamples(audio, [&](float x) { return drive.Process(x) - resting; });
  RemoveAliases(settings.antiAlias, period, audio);
  // The quantiser has to see the offset, since that decides where the signal lies between its
  // steps.
  MapSamples(audio, [&](float x) { return x + resting; });
  quantiser_.Process({.period = period,
                      .stereo = Clamp01(settings.stereo),
                      .bits = NextBits(settings, frames),
                      .dither = Clamp01(settings.dither),
                      .noiseShaping = Clamp01(settings.noiseShaping),
                      .linear = hold_.Current() == CrushHold::Linear},
                     audio);
  // Takes out the resting level before undoing the drive's gain, so that silence comes back to
  // zero.
  MapSamples(audio, [&](float x) { return (x - resting) * makeup; });
}

/// The filter comes, goes and changes its type by way of the unfiltered signal.
void Bitcrusher::Filter(const BitcrusherSettings& settings, StereoSpan audio) {
  // The cutoff glides on even while no filter is in use, and its gliding value, not the knob's,
  // decides whether the filter is open.
  const float hz = Glide(filterHz_, FilterHzOf(settings), audio.frames).To();
  // The reset drops the memory and frequency of the old type, without which an unchanged frequency
  // would keep the old type's coefficients.
  if (filterType_.Follow(FilterTypeAt(settings.filterType, hz, sampleRate_))) filter_.Reset();
  // With nothing to fade out the fade is held at its bottom, so the next filter rises from the
  // unfiltered signal.
  if (!filterType_.Current()) return filterType_.Fade().DropToBottom();

  StereoChunk unfilteredChunk;
  const StereoSpan unfiltered = unfilteredChunk.CopyOf(audio);
  const bool highPass = filterType_.Current() == CrushFilterType::HighPass;
  filter_.Process(highPass ? BiquadType::HighPass : BiquadType::LowPass, hz, kFilterQ, audio);
  BlendWithDry(audio, unfiltered, [this](int) { return filterType_.Fade().Next(); });
}

// The DC blocker comes last, where it also removes the constant part that uneven clipping leaves
// behind.
void Bitcrusher::ShapeTone(const BitcrusherSettings& settings, StereoSpan audio) {
  Filter(settings, audio);
  tilt_.Process(gliding_.Next(Gliding::Tilt, Clamp(settings.tilt, -1, 1), audio.frames), audio);
  for (int i = 0; i < audio.frames; ++i) {
    audio.left[i] = dcBlockers_[0].Process(audio.left[i], dcPole_);
    audio.right[i] = dcBlockers_[1].Process(audio.right[i], dcPole_);
  }
}

void Bitcrusher::Process(const FxParams& params, const FxContext&, StereoSpan audio) {
  const BitcrusherSettings& settings = params.bitcrusher;
  StereoChunk dryChunk;
  const StereoSpan dry = dryChunk.CopyOf(audio);
  // Comes before Crush, which reads the current hold mode for the whole chunk.
  hold_.Follow(settings.hold);
  Crush(settings, audio);
  ShapeTone(settings, audio);

  ChunkRamp mix = mix_.Next(settings.mix, audio.frames);
  // The exponent lifts the middle of the range and keeps both ends: a mix of 0.5 becomes about
  // 0.65.
  if (settings.sacred == CrushSacred::PhiMix)
    mix = mix.Converted([](float share) { return std::pow(share, kPhiMixExponent); }, audio.frames);
  // The hold fade scales the mix, so a change of hold mode dips to the dry signal instead of to
  // silence.
  BlendWithDry(audio, dry, [&](int i) { return mix(i) * hold_.Fade().Next(); });
}

}  // namespace kvnode
