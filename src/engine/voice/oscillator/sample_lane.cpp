/*
 * Plays a sample for one lane as the copies of a unison stack, by walking a phase through the play
 * window for each copy and reading the sample at those phases. `BeginChunk` settles which sample,
 * how many copies and whether the right channel has its own phase; `Render` relies on that for
 * each span, and `Skip` only moves the phases. A change that would make the phase or the sound
 * jump hands the old playback to `outgoing_`, and `fade_` then weighs the two against each other
 * until it reaches 1.
 */
#include "engine/voice/oscillator/sample_lane.h"

#include "dsp/fast_math.h"
#include "dsp/xorshift.h"
#include "engine/voice/oscillator/sample_copy_reader.h"

namespace kvnode {
namespace {

/// Modulation bends a sample's speed, since a phase that spans seconds cannot be shaken. At +1 by a tritone.
constexpr float kSpeedPerModulation = 0.41421357f;
/// A window that passes in two samples is left silent.
constexpr double kNyquistStep = 0.5;
// Wraps are told as a share of a sample in 0..1, so a value below 0 can stand for none.
constexpr float kNoWrap = -1, kSmallestFan = 1e-4f;

// One value for each frame of a span.
using Floats = std::array<float, kMaxVoiceChunk>;
using Phases = std::array<double, kMaxVoiceChunk>;

}  // namespace

/// Renders one span of one lane, eight consecutive samples of one copy at a time.
class SampleLane::SpanRender {
 public:
  SpanRender(SampleLane& owner, const SampleChunk& chunk, const UnisonStack& stack, const PhaseInputs& inputs,
             FrameSpan span, int lane)
      : owner_(owner),
        chunk_(chunk),
        stack_(stack),
        inputs_(inputs),
        span_(span),
        lane_(lane),
        frames_(span.end - span.begin),
        synced_(inputs.master && inputs.syncedLanes.Has(lane)) {}

  /// `weight` is the playback's before the span, and changes by `weightStep` each sample.
  void Add(Playback& playback, float weight, float weightStep) {
    const TableSampleSource* source = playback.SourceIn(chunk_);
    if (!source) return;
    weight_ = weight, weightStep_ = weightStep;
    // An outgoing playback keeps the count it had when its fade began, which the stack's plan may
    // since have dropped below.
    for (int copy = 0; copy < std::min(playback.count, stack_.Plan().count); ++copy) AddCopy(playback, *source, copy);
  }

  void WriteLane(SourceRun& out) const {
    for (int i = 0; i < frames_; ++i) {
      out.left[span_.begin + i][lane_] = left_[i];
      out.right[span_.begin + i][lane_] = right_[i];
    }
  }

 private:
  void AddCopy(Playback& playback, const TableSampleSource& source, int copy) {
    const float increment = Clamp01(stack_.State(copy).increment);
    const double step = increment * playback.PhasePerCycle(chunk_, source);
    // One phase alone may report wraps: the left one of the current playback's first copy, which
    // `Fan` never shifts.
    const bool leads = copy == 0 && &playback == &owner_.current_;
    DrawJitter();
    Phases left, right;
    Walk(playback.left[copy], step, inputs_.modLeft, leads ? inputs_.wraps : nullptr, left);
    if (playback.split) Walk(playback.right[copy], step, inputs_.modRight, nullptr, right);
    // Tested only after the walk, so that a copy too fast to be heard still keeps its place.
    if (step >= kNyquistStep) return;
    Fan(copy, left);
    if (playback.split) Fan(copy, right);

    // Cycles per output sample times frames per cycle: an increment of 0.01 with a 48 kHz sample
    // rooted at 100 Hz gives 0.01 * 480 = 4.8 frames.
    const float speed = increment * static_cast<float>(source.sampleRate) / chunk_.rootHz;
    const SampleCopyReader reader(source, playback.window, chunk_.loop, speed * chunk_.modulationReach);
    for (int first = 0; first < frames_; first += kLanes) {
      StereoFloat8 sample = reader.Read(std::span(left).subspan(first).first<kLanes>());
      if (playback.split) sample.right = reader.Read(std::span(right).subspan(first).first<kLanes>()).right;
      Accumulate(sample, stack_.Plan().copies[copy], first);
    }
  }

  bool Jitters() const { return stack_.Plan().jitterOctaves > 0; }
  // Reads go by whole vectors, so 13 frames take 16 phases, and the three extra ones must be valid
  // places too.
  int PaddedFrames() const { return (frames_ + kLanes - 1) / kLanes * kLanes; }

  void DrawJitter() {
    if (!Jitters()) return;
    for (int first = 0; first < frames_; first += kLanes) {
      owner_.jitterState_ = XorshiftStep(owner_.jitterState_);
      // The signed random integers become -1..1, so a jitter of 0.5 octaves scales a step by about
      // 0.71 to 1.41. Drawn once per copy, the factors are shared by its two channels.
      FastExp2(ToFloat(owner_.jitterState_) * 0x1p-31f * stack_.Plan().jitterOctaves).Store(&jitter_[first]);
    }
  }

  /// Writes the phase of each frame, padded to whole vectors, and moves `phase` past the span.
  void Walk(double& phase, double step, const Float8* modulation, SyncWraps* wraps, Phases& phases) const {
    // The short way neither wraps nor bends the step, so it is taken only when even the padded
    // frames stay below 1.
    if (modulation || wraps || synced_ || Jitters() || phase + step * PaddedFrames() >= 1)
      return WalkFrameByFrame(phase, step, modulation, wraps, phases);
    for (int first = 0; first < frames_; first += kLanes) {
      for (int i = 0; i < kLanes; ++i) phases[first + i] = phase + step * (first + i);
    }
    phase += step * frames_;
  }

  void WalkFrameByFrame(double& phase, double plainStep, const Float8* modulation, SyncWraps* wraps,
                        Phases& phases) const {
    double now = phase;
    for (int i = 0, frame = span_.begin; i < frames_; ++i, ++frame) {
      phases[i] = now;
      double step = Jitters() ? plainStep * jitter_[i] : plainStep;
      // A non-finite input would stay in the phase for good, so it counts as 0. Strong negative
      // modulation halts the sample, but never turns it round.
      if (modulation) step *= Max(1 + FiniteOrZero(modulation[frame][lane_]) * kSpeedPerModulation, 0);
      now += step;
      // From 0.98 a step of 0.05 leads to 1.03, so the wrap lies 0.03 / 0.05 = 0.6 of a sample
      // back. A sample that does not loop reports none.
      if (wraps && now >= 1 && chunk_.loop.Loops())
        (*wraps)[frame][lane_] = Clamp01(static_cast<float>((now - 1) / step));
      // The master's restart puts the phase at the window's start plus what has passed since: 0.25
      // of a sample at a step of 0.04 gives 0.01.
      const float sinceRestart = synced_ ? (*inputs_.master)[frame][lane_] : kNoWrap;
      now = chunk_.loop.Wrap(sinceRestart >= 0 ? sinceRestart * step : now);
    }
    std::fill(phases.begin() + frames_, phases.begin() + PaddedFrames(), now);
    phase = now;
  }

  // Shifts only the phases about to be read, not the stored one, so that the lead does not add up
  // from span to span.
  void Fan(int copy, Phases& phases) const {
    const double lead = copy * owner_.fan_;
    if (lead == 0) return;
    for (double& phase : std::span(phases).first(PaddedFrames())) phase = chunk_.loop.Wrap(phase + lead);
  }

  void Accumulate(const StereoFloat8& sample, const CopyPlan& copy, int first) {
    const Float8 framesDone = Float8::LaneIndex() + static_cast<float>(first + 1);
    // The gains ramp over the chunk and so count from its start, while the weight counts from the
    // span's. The clamp holds a fade that ends within the span at its end value.
    const Float8 progress = (framesDone + static_cast<float>(span_.begin)) * span_.progressPerFrame;
    const Float8 weight = Clamp01(weight_ + weightStep_ * framesDone);
    MulAdd(sample.left, weight * copy.leftGain.At(progress), Float8::Load(&left_[first])).Store(&left_[first]);
    MulAdd(sample.right, weight * copy.rightGain.At(progress), Float8::Load(&right_[first])).Store(&right_[first]);
  }

  SampleLane& owner_;
  const SampleChunk& chunk_;
  const UnisonStack& stack_;
  const PhaseInputs& inputs_;
  const FrameSpan span_;
  const int lane_, frames_;
  const bool synced_;
  float weight_ = 1, weightStep_ = 0;
  Floats jitter_;
  // Must start at zero, since every copy of both playbacks is added in.
  Floats left_{}, right_{};
};

const TableSampleSource* SampleLane::Playback::SourceIn(const SampleChunk& chunk) const {
  const bool exists = sample >= 0 && sample < std::ssize(chunk.sources);
  return exists && chunk.sources[sample].IsPlayable() ? &chunk.sources[sample] : nullptr;
}

// The sample's own rate over the pitch of its root note gives the frames that pass in one cycle; the phase counts
// fractions of the window, so that is divided by the window's length in frames (once more for each way of a loop that
// goes there and back). Both channels of a stereo sample are read at the same place, so the number of channels does
// not enter it.
double SampleLane::Playback::PhasePerCycle(const SampleChunk& chunk, const TableSampleSource& source) const {
  return source.sampleRate / (chunk.rootHz * chunk.loop.Crossings() * window.width * (source.FrameCount() - 1));
}

void SampleLane::Seed(std::uint32_t seed) {
  // Xorshift never leaves a state of 0, which the set lowest bit rules out.
  for (int i = 0; i < kLanes; ++i) jitterState_[i] = static_cast<std::int32_t>(MixBits(seed + i) | 1);
}

void SampleLane::Start(const PlayWindow& window, double phase, bool fresh) {
  if (fresh)
    fade_ = 1;
  else if (current_.sample != Playback::kNotStarted)
    FadeFromCurrent();
  current_ = {.window = window, .left = {phase}};
}

// Only two playbacks are held: one that is still fading out is dropped here.
void SampleLane::FadeFromCurrent() {
  outgoing_ = current_;
  fade_ = 0;
}

void SampleLane::ChangeLoop(const OscSampleLoop& from, const OscSampleLoop& to) {
  for (Playback* playback : {&current_, &outgoing_}) {
    if (playback->sample == Playback::kNotStarted) continue;
    for (PerCopy* phases : {&playback->left, &playback->right}) {
      // Goes by the place in the window, so the same frame sounds on although the new loop may
      // count its phase differently.
      for (double& phase : *phases) phase = to.PhaseAt(from.PlaceAt(phase));
    }
  }
}

void SampleLane::BeginChunk(int sample, const UnisonStack& stack, const OscLaneSettings& settings, bool modulated) {
  if (current_.sample == Playback::kNotStarted) current_.sample = sample;
  const bool rejoins = current_.split && !settings.trueStereo;
  // A change during a fade waits: `current_` keeps its old sample or split, so a later chunk finds
  // the difference again. Rejoining needs the fade because the right channel leaps to the left
  // one's phase.
  if (fade_ == 1 && (sample != current_.sample || rejoins)) {
    FadeFromCurrent();
    current_.sample = sample;
    current_.split &= !rejoins;
  }
  // The channels part only once modulation can drive them apart, and from the same phase, so
  // nothing jumps.
  if (modulated && settings.trueStereo && !current_.split) {
    current_.right = current_.left;
    current_.split = true;
  }

  // New copies join at the first one's phase. A copy that was dropped and returns does too, since
  // its old phase has stood still.
  for (int copy = current_.count; copy < stack.Plan().count; ++copy) {
    current_.left[copy] = current_.left[0];
    current_.right[copy] = current_.right[0];
  }
  current_.count = stack.Plan().count;
  // A stack phase of 1 over 4 copies gives leads of 0, 0.25, 0.5 and 0.75.
  fan_ = settings.stackPhase > kSmallestFan ? settings.stackPhase / static_cast<float>(settings.unison.shape.count) : 0;
}

void SampleLane::Skip(const SampleChunk& chunk, const UnisonStack& stack, int frames) {
  // The outgoing playback is not moved along here, so its fade is ended rather than resumed from a
  // stale place.
  fade_ = 1;
  const TableSampleSource* source = current_.SourceIn(chunk);
  if (!source) return;
  const double phasePerCycle = current_.PhasePerCycle(chunk, *source);
  for (int copy = 0; copy < current_.count; ++copy) {
    const double advance = phasePerCycle * stack.State(copy).increment * frames;
    current_.left[copy] = chunk.loop.Wrap(current_.left[copy] + advance);
    current_.right[copy] = chunk.loop.Wrap(current_.right[copy] + advance);
  }
}

void SampleLane::Render(const SampleChunk& chunk, const UnisonStack& stack, const PhaseInputs& inputs, FrameSpan span,
                        int lane, SourceRun& out) {
  // The walk writes only the frames that wrap, and none without a playable source, so older
  // entries must go first.
  if (inputs.wraps) {
    for (int frame = span.begin; frame < span.end; ++frame) (*inputs.wraps)[frame][lane] = kNoWrap;
  }
  SpanRender render(*this, chunk, stack, inputs, span, lane);
  render.Add(current_, fade_, chunk.fadeStep);
  // The weights mirror each other and sum to 1: at a fade of 0.9 and a step of 0.05 they reach 1
  // and 0 after two samples. `fade_` moves on only after both have used it.
  if (fade_ < 1) render.Add(outgoing_, 1 - fade_, -chunk.fadeStep);
  render.WriteLane(out);
  fade_ = Min(fade_ + chunk.fadeStep * static_cast<float>(span.end - span.begin), 1);
}

}  // namespace kvnode
