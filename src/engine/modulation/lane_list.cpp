/*
 * Plays an envelope of timed nodes by moving a clock in seconds and working the level out anew
 * from the node list. `Trigger` starts the run, `Evaluate` picks the law for the present state,
 * and the evaluators themselves change the state when a node, the sustain or the end of a fade is
 * reached. `level_` keeps the last level given out, and releases, fades, loop jumps and soft
 * triggers start from it through `startLevel_`, so the output goes on without a step. Nodes must
 * have passed through `Limited` before `SetLimitedPoints` takes them.
 */
#include "engine/modulation/lane_list.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "dsp/scalar.h"

namespace kvnode {
namespace {

/// The ramp from a sounding level into a sustain on the first node, and the fade when no node is left to play.
constexpr float kShortFadeSeconds = 0.01f;
// Keeps the divisor in `EvaluateFade` above zero when a release of 0 s or less is asked for.
constexpr float kShortestFadeSeconds = 1e-4f;
/// Nodes drawn at one time are kept this far apart, each later node moved on by as much, so that a vertical edge of a
/// drawing ramps over 0.1 ms rather than stepping within a sample.
constexpr float kShortestSegmentSeconds = 1e-4f;
// Levels below this count as silent when a release looks for an early end, and a soft trigger then
// starts at the first node.
constexpr float kSoundingLevel = 0.001f;

}  // namespace

void LaneList::Prepare(double sampleRate) {
  ChangeRate(sampleRate);
  Reset();
}

// The clock counts seconds, not samples, so only its step changes and the place in the envelope
// stays.
void LaneList::ChangeRate(double sampleRate) {
  sampleRate_ = sampleRate;
  SetTimeScale(speed_);
}

void LaneList::Reset() { Finish(); }

MultiPointEnvData LaneList::Limited(const MultiPointEnvData& shape, float secondsPerUnit) {
  MultiPointEnvData limited;
  limited.count = std::clamp(shape.count, kMinEnvNodes, kMaxEnvNodes);
  limited.sustainIndex = std::clamp(shape.sustainIndex, 0, limited.count - 1);
  for (int i = 0; i < limited.count; ++i) {
    const EnvNode& node = shape.nodes[i];
    const float seconds = FiniteOrZero(node.time * secondsPerUnit);
    // Each node is compared with the limited time before it, so shifts add up: times of 0, 0.5,
    // 0.5 and 0.5 s become 0, 0.5, 0.5001 and 0.5002 s.
    const float time = i == 0 ? 0 : Max(seconds, limited.nodes[i - 1].time + kShortestSegmentSeconds);
    limited.nodes[i] = {time, Clamp01(node.level), Clamp(FiniteOrZero(node.curve), -1, 1), node.label};
  }
  // Judged against the clamped sustain node, which may differ from the one in `shape`.
  limited.loopOn = EnvLoopPlays(shape.loopOn, shape.loopStart, shape.loopEnd, limited.sustainIndex);
  limited.loopStart = limited.loopOn ? shape.loopStart : 0;
  limited.loopEnd = limited.loopOn ? shape.loopEnd : 0;
  return limited;
}

void LaneList::SetLimitedPoints(const MultiPointEnvData& limited) {
  const bool keepsPlace = IsInSegment();
  // The place must be read before the copy below overwrites the nodes it is measured against. A
  // quarter of the way through a 2 s segment gives 0.25, which lands 1 s into a new segment of 4
  // s.
  const double place = keepsPlace ? Clamp01((time_ - shape_.nodes[segment_].time) / SegmentSeconds()) : 0;
  // The nodes past the count are never read.
  std::copy_n(limited.nodes.begin(), limited.count, shape_.nodes.begin());
  shape_.count = limited.count;
  shape_.sustainIndex = limited.sustainIndex;
  shape_.loopStart = limited.loopStart;
  shape_.loopEnd = limited.loopEnd;
  shape_.loopOn = limited.loopOn;

  // A run already past the new sustain node is set onto it, and the next evaluation then turns to
  // sustaining.
  if (state_ == State::Running) segment_ = std::min(segment_, shape_.sustainIndex);
  if (state_ == State::Released) segment_ = std::clamp(segment_, shape_.sustainIndex, shape_.count - 1);
  if (keepsPlace && IsInSegment()) time_ = shape_.nodes[segment_].time + place * SegmentSeconds();
}

void LaneList::SetTimeScale(float speed) {
  speed_ = ClampTimeScale(speed);
  // The speed scales the clock itself, so fades follow it too: at speed 2 a fade of 10 ms lasts 5
  // ms.
  secondsPerSample_ = sampleRate_ > 0 ? speed_ / sampleRate_ : 0;
}

void LaneList::Trigger(bool hard) {
  // With the sustain node first there is no segment to run, and `EvaluateSustain` ramps from a
  // sounding level instead.
  state_ = shape_.sustainIndex > 0 ? State::Running : State::Sustaining;
  time_ = 0;
  segment_ = 0;
  startLevel_ = !hard && level_ > kSoundingLevel ? level_ : kNoLevel;
  if (startLevel_ == kNoLevel) level_ = shape_.nodes[0].level;
}

void LaneList::Release() {
  if (state_ == State::Idle || state_ == State::Fading) return;
  if (shape_.sustainIndex == shape_.count - 1) return StartFade(kShortFadeSeconds, false);
  state_ = State::Released;
  segment_ = shape_.sustainIndex;
  time_ = shape_.nodes[segment_].time;
  // A release before the sustain node is reached starts at the present level: let go at 0.3 under
  // a sustain of 0.8, it heads from 0.3 to the next node.
  startLevel_ = level_;
}

void LaneList::Release(float seconds) {
  // Unlike the other release, this one also takes over a fade that is under way, starting again
  // from its present level.
  if (state_ != State::Idle) StartFade(Max(seconds, kShortestFadeSeconds), true);
}

void LaneList::StartFade(float seconds, bool eased) {
  state_ = State::Fading;
  time_ = 0;
  startLevel_ = level_;
  fadeSeconds_ = seconds;
  fadeIsEased_ = eased;
}

float LaneList::Tick() {
  time_ += secondsPerSample_;
  return level_ = Evaluate();
}

// Covers a stretch without nodes in one jump and goes sample by sample near a node, because loop
// jumps and the last fade start from the level one sample earlier. With a node about 10 samples
// off and 64 asked for, it takes some 10 single steps, then the rest at once if the next segment
// is long enough.
float LaneList::Advance(int samples) {
  while (samples > 0) {
    const bool staysInSegment =
        IsInSegment() && time_ + secondsPerSample_ * (samples + 1) < shape_.nodes[segment_ + 1].time;
    const bool hasNoNodeToPass = state_ != State::Running && state_ != State::Released;
    const int run = staysInSegment || hasNoNodeToPass ? samples : 1;
    // `Tick` adds the last step of the run itself.
    time_ += secondsPerSample_ * (run - 1);
    Tick();
    samples -= run;
  }
  return level_;
}

namespace {

bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Entries past the count are left out, since `SetLimitedPoints` leaves old values there.
bool SameNodes(const MultiPointEnvData& a, const MultiPointEnvData& b) {
  if (a.count != b.count || a.sustainIndex != b.sustainIndex || a.loopStart != b.loopStart || a.loopEnd != b.loopEnd ||
      a.loopOn != b.loopOn)
    return false;
  return std::equal(a.nodes.begin(), a.nodes.begin() + a.count, b.nodes.begin(),
                    [](const EnvNode& x, const EnvNode& y) {
                      return SameBits(x.time, y.time) && SameBits(x.level, y.level) && SameBits(x.curve, y.curve) &&
                             x.label == y.label;
                    });
}

}  // namespace

bool LaneList::IsTwinOf(const LaneList& other) const {
  return SameBits(sampleRate_, other.sampleRate_) && SameBits(secondsPerSample_, other.secondsPerSample_) &&
         SameBits(speed_, other.speed_) && state_ == other.state_ && SameBits(time_, other.time_) &&
         segment_ == other.segment_ && SameBits(startLevel_, other.startLevel_) && SameBits(level_, other.level_) &&
         SameBits(fadeSeconds_, other.fadeSeconds_) && fadeIsEased_ == other.fadeIsEased_ &&
         SameNodes(shape_, other.shape_);
}

EnvStage LaneList::Stage() const {
  switch (state_) {
    case State::Idle: return EnvStage::Idle;
    case State::Running: return EnvStage::Attack;
    case State::Sustaining: return EnvStage::Sustain;
    default: return EnvStage::Release;
  }
}

float LaneList::Progress() const {
  const float total = shape_.nodes[shape_.count - 1].time;
  switch (state_) {
    case State::Idle: return 0;
    // While fading, `time_` counts from the start of the fade and says nothing about the place
    // among the nodes.
    case State::Fading: return 1;
    case State::Sustaining: return shape_.nodes[shape_.sustainIndex].time / total;
    default: return static_cast<float>(Clamp01(time_ / total));
  }
}

// True also guarantees that node `segment_ + 1` exists, which `SegmentSeconds` and `Advance` rely
// on.
bool LaneList::IsInSegment() const {
  if (state_ == State::Running) return segment_ < shape_.sustainIndex;
  return state_ == State::Released && segment_ < shape_.count - 1;
}

float LaneList::SegmentSeconds() const {
  return Max(shape_.nodes[segment_ + 1].time - shape_.nodes[segment_].time, 1e-6f);
}

// True for the last node, as no later one is left to sound.
bool LaneList::IsSilentAfter(int node) const {
  return std::all_of(shape_.nodes.begin() + node + 1, shape_.nodes.begin() + shape_.count,
                     [](const EnvNode& later) { return later.level < kSoundingLevel; });
}

float LaneList::Evaluate() {
  switch (state_) {
    case State::Idle: return 0;
    case State::Sustaining: return EvaluateSustain();
    case State::Fading: return EvaluateFade();
    default: return EvaluateSegments();
  }
}

float LaneList::EvaluateSustain() {
  float level = shape_.nodes[shape_.sustainIndex].level;
  // The ramp serves only a soft trigger straight into the sustain: from 0.5 to 0.8 it gives 0.65
  // after 5 ms. Dropping the start level here lets `IsSteady` become true.
  if (time_ >= kShortFadeSeconds) startLevel_ = kNoLevel;
  if (startLevel_ != kNoLevel) level = Lerp(startLevel_, level, static_cast<float>(time_) / kShortFadeSeconds);
  // A held note ends by itself when its sustain is silent and no later node would sound.
  return level <= kSilentLevel && IsSilentAfter(shape_.sustainIndex) ? Finish() : level;
}

float LaneList::EvaluateFade() {
  const float progress = Min(static_cast<float>(time_) / fadeSeconds_, 1);
  const float level = startLevel_ * (1 - (fadeIsEased_ ? SmoothStep(progress) : progress));
  return level <= kSilentLevel ? Finish() : level;
}

float LaneList::EvaluateSegments() {
  for (; IsInSegment(); NextSegment()) {
    const EnvNode& start = shape_.nodes[segment_];
    const float progress = static_cast<float>(time_ - start.time) / SegmentSeconds();
    // `continue` still runs `NextSegment`, so one call can pass several nodes.
    if (progress >= 1) continue;
    const float from = startLevel_ == kNoLevel ? start.level : startLevel_;
    const float level = EnvSegmentLevel(from, shape_.nodes[segment_ + 1], Max(progress, 0));
    return state_ == State::Released && level < kSoundingLevel && IsSilentAfter(segment_) ? Finish() : level;
  }
  if (state_ == State::Running) {
    state_ = State::Sustaining;
    startLevel_ = kNoLevel;
    return shape_.nodes[shape_.sustainIndex].level;
  }
  // Past the last node, `level_` is still that of the sample before. If it can be heard, it is
  // held for this sample and then faded out.
  if (level_ <= kSilentLevel) return Finish();
  StartFade(kShortFadeSeconds, false);
  return level_;
}

// On reaching the loop's end node while the note is held, playback returns to the loop's start
// node. With a loop from 1 to 3, segments 1 and 2 repeat, and the first of them starts from the
// last level given out rather than from node 1's.
void LaneList::NextSegment() {
  ++segment_;
  startLevel_ = kNoLevel;
  if (!shape_.loopOn || state_ != State::Running || segment_ < shape_.loopEnd) return;
  segment_ = shape_.loopStart;
  time_ = shape_.nodes[segment_].time;
  startLevel_ = level_;
}

float LaneList::Finish() {
  state_ = State::Idle;
  return level_ = 0;
}

void RenderLaneLists8(LaneLists8& lists, Float8* out, int samples) {
  for (int lane = 0; lane < kLanes; ++lane) {
    LaneList& list = lists[lane];
    // Checked once for the block, as nothing within it can end a steady state. The clock may stand
    // still meanwhile, because a sustain without a ramp does not depend on it.
    const bool steady = list.IsSteady();
    for (int n = 0; n < samples; ++n) out[n][lane] = steady ? list.Level() : list.Tick();
  }
}

Float8 EvaluateLaneLists8(LaneLists8& lists, int samples) {
  Float8 levels{};
  for (int lane = 0; lane < kLanes; ++lane) levels[lane] = lists[lane].Advance(samples);
  return levels;
}

}  // namespace kvnode
