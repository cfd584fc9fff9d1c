/*
 * Works out which part of a zone's sample plays and loops, so that a view can draw it, and picks
 * the zone to show. A ShownZone is a snapshot taken from a zone or a bare frame count, and its
 * const methods only calculate. PlayedFrames comes first: its ordered pair goes into the loop
 * methods, which hold the loop to it. Fractions count over the whole sample while the played pair
 * counts frames, so the unit matters at each call.
 */
#include "editor/sampler/shown_zone.h"

#include <algorithm>
#include <cmath>

#include "model/sampler/zone.h"

namespace editor {
namespace {

/// The values of "Samp Play Mode".
constexpr int kPlayLoop = 1, kPlayOneShot = 2, kPlayReverse = 3, kPlayLoopReverse = 4, kPlayLoopForwardReverse = 5;
/// The view's waveform fills this much of its height at the most.
constexpr float kFilledHeight = 0.9f, kMostViewGain = 16, kSilentPeak = 1e-5f;

}  // namespace

// Starts from the whole sample and then narrows it, so a streamed zone keeps its full region.
ShownZone ShownZone::Of(const kvnode::Zone& zone) {
  ShownZone shown = Whole(zone.FrameCount());
  shown.streamed = zone.IsStreamed();
  shown.loopStart = zone.loopStart;
  shown.loopEnd = zone.loopEnd;
  shown.loopMode = zone.loopMode;
  shown.loopCrossfade = zone.loopCrossfadeFrames;
  shown.reverse = zone.reverse;
  // A streamed zone is shown whole.
  if (!shown.streamed && shown.frames > 1) {
    // A start past the end falls on the last frame: with 1000 frames, 1500 becomes 999. Without
    // any frames the upper bound would lie below the lower, which std::clamp forbids; the test
    // above rules that out.
    shown.regionStart = std::clamp<std::int64_t>(std::max(zone.sampleStart, 0), 0, shown.frames - 1);
    // A negative end stands for the end of the sample.
    shown.regionEnd = zone.sampleEnd < 0 ? shown.frames : std::clamp<std::int64_t>(zone.sampleEnd, 1, shown.frames);
  }
  return shown;
}

// The loop fields keep their -1, so HasOwnLoop is false and the sampler's own loop values decide.
ShownZone ShownZone::Whole(std::int64_t frames) {
  ShownZone shown;
  shown.frames = std::max<std::int64_t>(frames, 0);
  shown.regionEnd = shown.frames;
  return shown;
}

// With 1000 frames and a region of 200 to 600, the value 0.5 is frame 400 and gives 0.4.
double ShownZone::RangeFraction(double value) const {
  if (streamed || frames <= 1) return value;
  const double span = static_cast<double>(std::max<std::int64_t>(1, regionEnd - regionStart));
  return std::clamp((span * value + static_cast<double>(regionStart)) / static_cast<double>(frames), 0.0, 1.0);
}

// The inverse of RangeFraction: 0.4 gives 0.5 again in that region. A fraction outside the region
// is held to its nearer end, so 0.1 gives 0.
double ShownZone::RangeValueAt(double fraction) const {
  if (streamed || frames <= 1) return fraction;
  const double span = static_cast<double>(std::max<std::int64_t>(1, regionEnd - regionStart));
  return std::clamp((fraction * static_cast<double>(frames) - static_cast<double>(regionStart)) / span, 0.0, 1.0);
}

std::pair<double, double> ShownZone::PlayedFrames(double start, double end) const {
  const auto n = static_cast<double>(frames);
  double first = RangeFraction(start) * n, last = RangeFraction(end) * n;
  // Start may lie after end; the loop methods pass this pair to std::clamp, which needs it in
  // order.
  if (first > last) std::swap(first, last);
  if (first == last) last = std::min(first + 1, n);
  return {first, last};
}

// Unlike the range values, a loop value counts over the whole sample and not the region. With 1000
// frames of which 200 to 600 play, 0.1 is frame 100 and is held to 200, giving 0.2. A zone's own
// loop point ignores both the value and the played frames.
double ShownZone::LoopFraction(double value, bool end, std::pair<double, double> played) const {
  if (frames <= 1) return value;
  const auto n = static_cast<double>(frames);
  if (HasOwnLoop()) return std::clamp(static_cast<double>(end ? loopEnd : loopStart) / n, 0.0, 1.0);
  if (streamed) return value;
  return std::clamp(value * n, played.first, played.second) / n;
}

std::pair<double, double> ShownZone::LoopSpan(double startValue, double endValue,
                                              std::pair<double, double> played) const {
  double from = LoopFraction(startValue, false, played), to = LoopFraction(endValue, true, played);
  if (from > to) std::swap(from, to);
  if (streamed || frames <= 1) return {from, to};
  const auto n = static_cast<double>(frames);
  return {std::clamp(from, played.first / n, played.second / n), std::clamp(to, played.first / n, played.second / n)};
}

int ShownZone::LoopMode(int playMode, bool drumMode, std::pair<double, double> played, double loopStartValue,
                        double loopEndValue) const {
  // What the play mode alone asks for, in the numbering of the result: 1 forward, 2 back and
  // forth.
  const int kind = playMode == kPlayLoop || playMode == kPlayLoopReverse ? 1
                   : playMode == kPlayLoopForwardReverse                 ? 2
                                                                         : 0;
  const bool reverses = playMode == kPlayReverse || playMode == kPlayLoopReverse;
  if (playMode == kPlayOneShot || drumMode) return 0;
  if (streamed) {
    // A streamed zone loops forward or not at all, and its own loop counts only if it lies wholly
    // within the sample.
    const bool ownForward = loopMode == 1 && loopStart >= 0 && loopStart < loopEnd && loopEnd <= frames;
    return (ownForward || (loopMode < 0 && kind == 1)) && !reverse && !reverses ? 1 : 0;
  }
  // A reversed zone never loops, and a reversing play mode looks only at the play mode. Otherwise
  // the zone's own setting wins: 0 there stops a loop that the play mode asks for.
  int mode = 0;
  if (reverse)
    mode = 0;
  else if (reverses)
    mode = kind == 1 ? 1 : 0;
  else
    mode = loopMode < 0 ? kind : std::min(loopMode, 2);
  if (mode == 0 || frames <= 1) return mode;
  // A loop that lies outside what plays never sounds.
  const auto n = static_cast<double>(frames);
  const double first = HasOwnLoop() ? static_cast<double>(loopStart) : loopStartValue * n;
  const double last = HasOwnLoop() ? static_cast<double>(loopEnd) : loopEndValue * n;
  const double a = std::clamp(first, played.first, played.second), b = std::clamp(last, played.first, played.second);
  // At least two frames must remain inside what plays. With 200 to 600 played, a loop from 590 to
  // 900 keeps ten and stays, while one from 600 to 900 is dropped.
  if (last <= played.first + 1 || first >= played.second - 1 || std::abs(b - a) < 2) return 0;
  return mode;
}

int PickDisplayZone(std::span<const kvnode::Zone> zones, const std::vector<bool>& chosen,
                    const std::vector<bool>& playable) {
  constexpr int kMiddleKey = 60;
  // A velocity distance of 0.25 weighs as much as six keys.
  constexpr float kFirmTouch = 0.75f, kVelocityWeight = 24;
  int best = -1, first = -1;
  float bestScore = 1e9f;
  for (int i = 0; i < std::ssize(zones) && i < std::ssize(chosen); ++i) {
    if (!chosen[i]) continue;
    if (first < 0) first = i;
    const kvnode::Zone& zone = zones[i];
    if (zone.trigger == kvnode::ZoneTrigger::Release || i >= std::ssize(playable) || !playable[i]) continue;
    const int keys = zone.lowKey > kMiddleKey     ? zone.lowKey - kMiddleKey
                     : zone.highKey >= kMiddleKey ? 0
                                                  : kMiddleKey - zone.highKey;
    const float touch = zone.velLow > kFirmTouch     ? zone.velLow - kFirmTouch
                        : zone.velHigh <= kFirmTouch ? kFirmTouch - zone.velHigh
                                                     : 0;
    // Lower is nearer. Keys 48 to 59 up to velocity 0.5 score 24 * 0.25 + 1 = 7 and lose to keys
    // 66 to 72 at full range, which score 6. On a tie the earlier zone stays.
    const float score = kVelocityWeight * touch + static_cast<float>(keys);
    if (score < bestScore) best = i, bestScore = score;
  }
  // Gives 0 for an empty list too, so the caller must check before using it as an index.
  return best >= 0 ? best : std::max(first, 0);
}

// A peak of 0.3 gives 3. One of 0.01 would need 90 and stops at 16; silence is not amplified.
float ViewGainForPeak(float peak) {
  if (!std::isfinite(peak) || peak < kSilentPeak) return 1;
  return std::clamp(kFilledHeight / peak, 1.0f, kMostViewGain);
}

}  // namespace editor
