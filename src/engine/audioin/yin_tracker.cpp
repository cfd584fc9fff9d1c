/*
 * Tracks pitch by the YIN method. Samples collect in the newer half of a frame of two hops; when
 * it is full, the frame is compared with delayed copies of itself, and the best lag becomes a
 * frequency. That passes through a median and a glide before the note decision sees it, while
 * unvoiced frames go to the decision as gaps.
 */
#include "engine/audioin/yin_tracker.h"

#include "dsp/float8.h"
#include "dsp/one_pole.h"

namespace kvnode {
namespace {

constexpr double kLowestHz = 50, kHighestHz = 1500;
constexpr int kShortestHop = 512;
constexpr float kLowestNoteHz = 20;

float SquaredDistance(const float* a, const float* b, int count) {
  Float8 sums[2] = {};
  int i = 0;
  for (; i + 2 * kLanes <= count; i += 2 * kLanes) {
    for (int half : {0, 1}) {
      const Float8 difference = Float8::Load(a + i + half * kLanes) - Float8::Load(b + i + half * kLanes);
      sums[half] += difference * difference;
    }
  }
  float sum = HorizontalSum(sums[0] + sums[1]);
  for (; i < count; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  return sum;
}

}  // namespace

void YinTracker::Prepare(double analysisRate) {
  *this = {};
  rate_ = analysisRate;
  maxLag_ = static_cast<int>(std::ceil(rate_ / kLowestHz));
  minLag_ = std::max(2, static_cast<int>(rate_ / kHighestHz));
  // A hop must be at least the longest lag, because the comparison reaches that far back into the
  // older half. At 48 kHz the longest lag is 960, so the hop is 960 and not 512.
  hop_ = std::max(kShortestHop, maxLag_);
  frame_.assign(2 * hop_, 0);
  differences_.assign(maxLag_ + 1, 1);
  Configure({});
}

void YinTracker::Reset() {
  std::ranges::fill(frame_, 0);
  filled_ = 0;
  envelope_ = pitchHz_ = lastVoicedHz_ = confidence_ = 0;
  voiced_ = false;
  recentHz_.Clear();
  notes_ = {};
}

void YinTracker::Configure(const TrackerSettings& settings) {
  settings_ = settings;
  settings_.threshold = Clamp(settings.threshold, 0.02f, 0.5f);
  envelopeRelease_ = OnePoleCoefficient(Max(settings.envelopeReleaseSeconds, 0.001f), rate_);
}

bool YinTracker::Push(float x) {
  // Rises at once with a peak and falls at the release rate.
  envelope_ = Max(Abs(x), Lerp(envelope_, Abs(x), envelopeRelease_));
  frame_[hop_ + filled_] = x;
  if (++filled_ < hop_) return false;
  AnalyseFrame();
  std::copy_n(frame_.begin() + hop_, hop_, frame_.begin());
  filled_ = 0;
  return true;
}

void YinTracker::AnalyseFrame() {
  ComputeDifferences();
  const int lag = ChooseLag();
  const float confidence = Clamp01(1 - differences_[lag]);
  voiced_ = confidence >= 1 - settings_.threshold && AboveGate();
  confidence_ = voiced_ ? confidence : 0;
  if (voiced_) {
    pitchHz_ = Steadied(static_cast<float>(rate_ / RefineLag(lag)));
  } else {
    // Old values must not enter the median after a gap. `pitchHz_` stays, so a glide starts from
    // the last pitch.
    recentHz_.Clear();
  }
  if (voiced_ && pitchHz_ > kLowestNoteHz) {
    notes_.AddVoiced(HzToMidiPitch(pitchHz_));
  } else {
    notes_.AddUnvoiced();
  }
}

void YinTracker::ComputeDifferences() {
  const float* newest = frame_.data() + hop_;
  double sum = 0;
  // The running sum needs every lag from 1, even those too short to be chosen.
  for (int lag = 1; lag <= maxLag_; ++lag) {
    const double difference = SquaredDistance(newest, newest - lag, hop_);
    sum += difference;
    // Divides each difference by the mean of those so far: 4, 2, 0 become 1, 0.67, 0. Short lags
    // thus start near 1 and not near 0, and silence gives 1, which means no confidence.
    differences_[lag] = sum > 1e-12 ? static_cast<float>(lag * difference / sum) : 1;
  }
}

int YinTracker::ChooseLag() const {
  const auto first = differences_.begin() + minLag_, end = differences_.end();
  // Takes the first dip under the threshold and not the deepest, since a period of 100 samples
  // dips at 200 and 300 as well. The loop below then walks down to the bottom of that dip.
  auto chosen = std::find_if(first, end, [&](float difference) { return difference < settings_.threshold; });
  if (chosen == end) chosen = std::min_element(first, end);
  while (chosen + 1 != end && chosen[1] < chosen[0]) ++chosen;
  return static_cast<int>(chosen - differences_.begin());
}

float YinTracker::RefineLag(int lag) const {
  if (lag <= minLag_ || lag >= maxLag_) return lag;
  const float before = differences_[lag - 1], after = differences_[lag + 1];
  const float bend = before - 2 * differences_[lag] + after;
  // The lowest point of a parabola through three values: 0.3, 0.1 and 0.2 around lag 100 give
  // 100.17. Without a bend there is no such point.
  return Abs(bend) > 1e-9f ? lag + 0.5f * (before - after) / bend : lag;
}

float YinTracker::Steadied(float hz) {
  const double hopSeconds = hop_ / rate_;
  // The lowest bit is set to make the length odd, and at least 1: 2 becomes 3, whose median drops
  // a single stray frame.
  const int medianLength = static_cast<int>(std::lround(settings_.jitterMs / (1000 * hopSeconds))) | 1;
  recentHz_.Add(hz);
  lastVoicedHz_ = recentHz_.MedianOfNewest(medianLength);
  if (settings_.glideSeconds <= 0 || pitchHz_ <= 0) return lastVoicedHz_;
  return Lerp(lastVoicedHz_, pitchHz_, static_cast<float>(std::exp(-hopSeconds / settings_.glideSeconds)));
}

}  // namespace kvnode
