/*
 * Each mono sample enters a delay line, and the output blends that line's delayed signal with
 * pitch-shifted grains cut from it. Once per block the tracked pitch sets the source period and
 * the shift ratio, and a countdown then places grains at the new spacing. The shifted part fades
 * in while the delayed signal proves periodic, and out otherwise.
 */
#include "engine/audioin/hard_tune_shifter.h"

#include "dsp/fast_math.h"
#include "model/scales.h"

namespace kvnode {
namespace {

constexpr float kLowestHz = 50, kHighestHz = 1500, kLeastTrustedHz = 30;
constexpr float kShortestPeriod = 16, kLongestPeriod = 8192;
constexpr int kLongestDelay = 16384, kHistory = 32760;
constexpr float kLargestShift = 36, kLeastSnap = 0.001f;
constexpr double kHoldSeconds = 0.02;
constexpr int kSamplesPerVoicingTest = 32, kShortestVoicingWindow = 128;
constexpr float kPeriodicAbove = 0.55f, kAperiodicBelow = 0.35f;

float SemitonesToScale(float midiPitch, const HardTuneSettings& settings) {
  return QuantizeNoteToScale(static_cast<int>(std::lround(midiPitch)), settings.scale, settings.root) - midiPitch;
}

}  // namespace

void HardTuneShifter::Prepare(double sampleRate) {
  sampleRate_ = static_cast<float>(sampleRate);
  longestPeriod_ = Min(sampleRate_ / kLowestHz, kLongestPeriod);
  // Three of the longest periods leave room for a grain and the voicing window around the read
  // position: at 48 kHz 3 * 960 = 2880 samples.
  delay_ = std::min(kLongestDelay, static_cast<int>(std::ceil(3 * longestPeriod_)));
  holdSamples_ = delay_ + static_cast<int>(std::lround(sampleRate * kHoldSeconds));
  wetCoefficient_ = OnePoleCoefficient(kInputFadeSeconds, sampleRate);
  input_.Prepare(kHistory);
  grains_.Prepare(static_cast<int>(2 * longestPeriod_) + 1);
  fadeIn_.Prepare(sampleRate);
  period_ = Min(sampleRate_ / 200, longestPeriod_);
  Reset();
}

void HardTuneShifter::Reset() {
  input_.Reset();
  grains_.Reset();
  fadeIn_.Restart(delay_);
  holdLeft_ = untilVoicingTest_ = 0;
  untilGrain_ = now_ = 0;
  periodic_ = marked_ = false;
}

void HardTuneShifter::Process(const InputBlock& block) {
  const HardTuneSettings& settings = block.settings.hardTune;
  FollowPitch(settings, block.tracker.LastVoicedHz());
  for (int i = 0; i < block.output.frames; ++i, ++now_) {
    const float dry = input_.Process(block.MonoInput(i), delay_);
    wet_ = Approach(wet_, UpdateVoicing(block.tracker.Voiced()) ? settings.mix : 0, wetCoefficient_);
    block.SetMonoOutput(i, Lerp(dry, grains_.Take(), wet_) * fadeIn_.Next() * block.volume[i]);
    if (--untilGrain_ > 0) continue;
    PlaceGrain();
    // Adding to the countdown rather than setting it carries the fraction over, so the average
    // spacing is exact.
    untilGrain_ += SynthesisHop();
  }
}

void HardTuneShifter::FollowPitch(const HardTuneSettings& settings, float hz) {
  float semitones = settings.shiftSemitones;
  // Without a usable pitch the last period stays and only the manual shift applies.
  if (hz >= kLeastTrustedHz) {
    if (hz <= sampleRate_ / 2) period_ = Clamp(sampleRate_ / hz, sampleRate_ / kHighestHz, longestPeriod_);
    // With snap 0.5, a pitch of 60.4 and 60 as the scale's note, this adds 0.5 * -0.4 = -0.2
    // semitones.
    if (settings.snap > kLeastSnap) semitones += settings.snap * SemitonesToScale(HzToMidiPitch(hz), settings);
  }
  ratio_ = SemitonesToRatio(Clamp(semitones, -kLargestShift, kLargestShift));
}

// The tracker hears the input early by the delay, so its word is held for that long and checked where we read.
bool HardTuneShifter::UpdateVoicing(bool trackerVoiced) {
  holdLeft_ = trackerVoiced ? holdSamples_ + 1 : std::max(holdLeft_ - 1, 0);
  if (--untilVoicingTest_ <= 0) {
    untilVoicingTest_ = kSamplesPerVoicingTest;
    // Two thresholds keep the verdict from flickering: it takes more than 0.55 to become periodic,
    // but 0.35 or less to stop.
    periodic_ = Periodicity() > (periodic_ ? kAperiodicBelow : kPeriodicAbove);
  }
  return periodic_ && holdLeft_ > 0;
}

float HardTuneShifter::Periodicity() const {
  const auto lag = static_cast<int>(std::lround(Max(period_, kShortestPeriod)));
  const int reach = std::max(lag, kShortestVoicingWindow);
  double product = 0, ownPower = 0, earlierPower = 0;
  // Correlates a window centred on the delayed position with the one a period earlier. An exact
  // repeat gives 1.
  for (int age = delay_ + reach; age > delay_ - reach; --age) {
    const double own = input_.Read(age), earlier = input_.Read(age + lag);
    product += own * earlier;
    ownPower += own * own;
    earlierPower += earlier * earlier;
  }
  // The power test also keeps the division below away from zero.
  const bool silent = std::min(ownPower, earlierPower) < 2 * reach * 1e-10;
  return silent ? 0 : static_cast<float>(product / std::sqrt(ownPower * earlierPower));
}

float HardTuneShifter::SynthesisHop() const { return Max(period_ / ratio_, kShortestPeriod); }

void HardTuneShifter::AdvanceMark(int grainLength, float period) {
  // The grain starts sounding on the next sample, so its centre is heard at now + 1 + half its
  // length, and the delay is taken from that.
  const double ideal = now_ + grainLength / 2 - delay_ + 1;
  if (std::exchange(marked_, true)) {
    // An octave up, each hop is half a period: the mark stays for one grain and moves a whole
    // period for the next, so cycles are used twice.
    const float periods = SynthesisHop() / period + markFraction_;
    markFraction_ = Fraction(periods);
    mark_ += Floor(periods) * period;
    while (ideal - mark_ > period) mark_ += period;
    while (ideal - mark_ < -period) mark_ -= period;
  } else {
    mark_ = ideal;
    markFraction_ = 0;
  }
  // These limits keep the whole grain inside the recorded history, neither overwritten nor still
  // to come.
  const double oldest = now_ + grainLength - kHistory, newest = now_ - grainLength / 2 - 2;
  if (mark_ < oldest || mark_ > newest) mark_ = std::min(std::max(ideal, oldest), newest);
}

void HardTuneShifter::PlaceGrain() {
  const float period = Max(period_, kShortestPeriod);
  // The ring was sized for this upper limit.
  const int length = std::min(static_cast<int>(std::lround(2 * period)), 2 * static_cast<int>(longestPeriod_));
  AdvanceMark(length, period);
  const double start = mark_ - length / 2;
  if (start < 0) return;
  const auto age = static_cast<float>(now_ - start);
  // Shifting up packs grains closer, so they are turned down: at ratio 2, to one half.
  const float gain = Min(1 / ratio_, 1);
  for (int i = 0; i < length; ++i) {
    const float window = 0.5f - 0.5f * SinCycles(0.25f + static_cast<float>(i) / (length - 1));
    grains_.Add(i, window * gain * input_.ReadLinear(age - i));
  }
}

}  // namespace kvnode
