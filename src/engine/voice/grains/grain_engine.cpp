#include "engine/voice/grains/grain_engine.h"

#include <limits>

namespace kvnode {
namespace {

constexpr double kLowestSampleRate = 8000, kGainSeconds = 0.005;
constexpr std::uint32_t kSeedForZero = 0xA5A5BEEF;
constexpr int kDisplayInterval = 64;  // Samples.
/// Smaller amounts of a random setting draw no number.
constexpr float kLeastChance = 0.001f;
constexpr float kOverdue = std::numeric_limits<float>::infinity();

// In samples: the shortest grain that the knobs can ask for, and the shortest that a narrow region can force.
constexpr float kShortestWanted = 64, kShortestGrain = 32;
/// Frames that a grain keeps clear of either end of its region.
constexpr double kRegionMargin = 2;
/// Of the rate, from end to end. It keeps overlapping grains from forming a fixed comb filter.
constexpr float kDetuneRange = 0.006f;
// At full shimmer: the chance of one octave up, and that of one or two.
constexpr float kOneOctaveChance = 0.5f, kAnyOctaveChance = 0.66f;
constexpr float kPositionAroundFrame = 0.1f;
/// A grain that would read a level faster than this takes the next.
constexpr float kFastestLevelRate = 1.5f;

double Wrap(double position) { return position - std::floor(position); }

/// Folds a distance into 0..span, as between two mirrors.
double Reflect(double distance, double span) { return span - std::abs(2 * span * Wrap(distance / (2 * span)) - span); }

const SampleLevel& LevelForRate(const TableSampleSource& source, float rate) {
  int level = 0;
  for (float speed = Abs(rate); speed >= kFastestLevelRate && level + 1 < source.levels.size(); speed /= 2) ++level;
  return source.levels[level];
}

}  // namespace

void GrainEngine::Prepare(double sampleRate) {
  sampleRate_ = static_cast<float>(std::max(sampleRate, kLowestSampleRate));
  gain_.Prepare(kGainSeconds, sampleRate_);
  Reset();
}

void GrainEngine::Seed(std::uint32_t seed) { random_.state = seed != 0 ? seed : kSeedForZero; }

void GrainEngine::Reset() {
  ResetGrains();
  NoteOff();
  gain_.Reset();
}

void GrainEngine::ResetGrains() {
  activeSlots_ = 0;
  sinceSpawn_ = kOverdue;
  intervalFactor_ = 0;
  if (display_.activeSlots != 0) PublishDisplay();
}

void GrainEngine::SetSources(std::span<const TableSampleSource> sources) {
  sources_ = sources;
  ResetGrains();
}

void GrainEngine::NoteOn() {
  spawning_ = true;
  sinceSpawn_ = kOverdue;
  playhead_ = 0;
}

void GrainEngine::Render(StereoSpan out) {
  if (!HasSource()) return out.Clear();
  UpdateGain();
  const double playheadStep = PlayheadStep();
  for (int done = 0; done < out.frames;) {
    const int frames = std::min(RunSpawnClock(), out.frames - done);
    RenderGrains(out.Slice(done, frames));
    sinceSpawn_ += static_cast<float>(frames);
    playhead_ = Wrap(playhead_ + playheadStep * frames);
    done += frames;
  }
  sinceDisplay_ += out.frames;
  if (sinceDisplay_ >= kDisplayInterval) PublishDisplay();
}

float GrainEngine::NextSprayFactor() {
  return settings_.spray > kLeastChance ? 1 + (NextUnit() - 0.5f) * settings_.spray : 1;
}

/// Begins a grain if one is due, and returns how many frames can be rendered before the clock is looked at again.
int GrainEngine::RunSpawnClock() {
  if (!spawning_) return GrainRun::kMostFrames;
  const auto interval = [this] { return sampleRate_ / settings_.density * intervalFactor_; };
  if (sinceSpawn_ >= interval()) {
    SpawnGrain();
    sinceSpawn_ = 0;
    intervalFactor_ = NextSprayFactor();
  }
  return static_cast<int>(Clamp(std::ceil(interval() - sinceSpawn_), 1, GrainRun::kMostFrames));
}

void GrainEngine::SpawnGrain() {
  const int slot = std::countr_one(activeSlots_);
  if (slot == kMaxGrains) return;
  const TableSampleSource& source = ChooseSource();
  if (!source.IsPlayable()) return;

  const float nominalLength = Max(settings_.sizeMs * 0.001f * sampleRate_, kShortestWanted);
  const float wantedLength = Max(nominalLength * NextSprayFactor(), kShortestWanted);
  const float rate = ChooseRate(source);
  const double lastFrame = source.FrameCount() - 1;
  Grain& grain = grains_[slot];
  grain = {.level = &LevelForRate(source, rate),
           .regionStart = lastFrame * settings_.regionStart,
           .regionEnd = lastFrame * settings_.regionEnd,
           .rate = rate};
  PlaceGrain(grain, wantedLength);
  PanGrain(grain);
  activeSlots_ |= std::uint64_t{1} << slot;
}

const TableSampleSource& GrainEngine::ChooseSource() {
  const float exact = settings_.sourceMorph * static_cast<float>(sources_.size() - 1);
  const bool takesNext = Fraction(exact) > 0 && Fraction(exact) > NextUnit();
  return sources_[static_cast<std::size_t>(exact) + (takesNext ? 1 : 0)];
}

/// Frames of the source per sample.
float GrainEngine::NoteRate(const TableSampleSource& source) const {
  const int root = settings_.rootOverride >= 0 ? settings_.rootOverride : source.rootNote;
  const float semitones = settings_.note + settings_.transpose - static_cast<float>(root);
  const float rateRatio = source.sampleRate > 0 ? static_cast<float>(source.sampleRate) / sampleRate_ : 1;
  return Exp2(semitones / 12) * rateRatio;
}

float GrainEngine::ChooseRate(const TableSampleSource& source) {
  float rate = NoteRate(source);
  if (settings_.shimmer > kLeastChance) {
    const float draw = NextUnit() / settings_.shimmer;
    if (draw < kAnyOctaveChance) rate *= draw < kOneOctaveChance ? 2 : 4;
  }
  rate *= 1 + (NextUnit() - 0.5f) * kDetuneRange;
  return settings_.reverse > kLeastChance && NextUnit() < settings_.reverse ? -rate : rate;
}

/// Where in the region the next grain starts, 0..1.
double GrainEngine::Position() const {
  float knob = settings_.position;
  if (!settings_.follow && settings_.framePosition >= 0)
    knob = Clamp01(settings_.framePosition + (knob - 0.5f) * kPositionAroundFrame);
  // A knob at its end means the end of the region; only the playhead carries the position round.
  return playhead_ > 0 ? Wrap(knob + playhead_) : knob;
}

/// Shortens the grain until it fits its region, and puts it where all of it lies inside.
void GrainEngine::PlaceGrain(Grain& grain, float wantedLength) {
  const double width = std::max(grain.regionEnd - grain.regionStart, 1.0), speed = Abs(grain.rate);
  const double room = width > 4 * kRegionMargin ? (width - 2 * kRegionMargin) / speed : 0;
  grain.length = Max(Min(static_cast<float>(room), wantedLength), kShortestGrain);

  const double span = speed * grain.length, first = grain.regionStart + kRegionMargin;
  const double leeway = grain.regionEnd - kRegionMargin - span - first;
  const double wanted = grain.regionStart + width * (Position() + (2 * NextUnit() - 1) * settings_.jitter);
  const double start = leeway > 0 ? first + Reflect(wanted - first, leeway) : first;
  grain.place = grain.rate < 0 ? start + span : start;
}

void GrainEngine::PanGrain(Grain& grain) {
  const float angle = (1 + (2 * NextUnit() - 1) * settings_.spread) * (kPi / 4);
  grain.leftGain = FastSin(angle + kPi / 2) * std::numbers::sqrt2_v<float>;
  grain.rightGain = FastSin(angle) * std::numbers::sqrt2_v<float>;
}

void GrainEngine::RenderGrains(StereoSpan out) {
  GrainRun run{.frames = out.frames};
  for (std::uint64_t left = activeSlots_; left != 0; left &= left - 1) {
    const int slot = std::countr_zero(left);
    grains_[slot].AddTo(run, settings_.window);
    if (grains_[slot].HasEnded()) activeSlots_ &= ~(std::uint64_t{1} << slot);
  }

  const StereoSpan sum{&run.left[0][0], &run.right[0][0], out.frames};
  for (int frame = 0; frame < out.frames; ++frame) {
    const float gain = gain_.Settled() ? gain_.Value() : gain_.Next();
    out.left[frame] = sum.left[frame] * gain;
    out.right[frame] = sum.right[frame] * gain;
  }
}

void GrainEngine::UpdateGain() {
  const float overlapGain = PowDecayGain(settings_.density, settings_.sizeMs, 0, kMaxGrains);
  gain_.SetTarget(overlapGain * GrainWindowGain(settings_.window) * kHannPowerMakeup);
}

/// Shares of the region per sample.
double GrainEngine::PlayheadStep() const {
  if (!settings_.follow) return settings_.scanRate / sampleRate_;
  const TableSampleSource& source = sources_.front();
  const double width = static_cast<double>(settings_.regionEnd - settings_.regionStart) * (source.FrameCount() - 1);
  return NoteRate(source) * (1 + settings_.scanRate) / std::max(width, 1.0);
}

void GrainEngine::PublishDisplay() {
  sinceDisplay_ = 0;
  for (std::uint64_t left = activeSlots_; left != 0; left &= left - 1) {
    const Grain& grain = grains_[std::countr_zero(left)];
    GrainDisplay::Slot& shown = display_.slots[std::countr_zero(left)];
    const double width = std::max(grain.regionEnd - grain.regionStart, 1.0);
    shown.position = static_cast<float>((grain.place - grain.regionStart) / width);
    shown.phase = grain.age / grain.length;
    shown.pan = (grain.rightGain - grain.leftGain) / (grain.rightGain + grain.leftGain);
  }
  display_.activeSlots = activeSlots_;
  display_.version = display_.version + 1;
}

}  // namespace kvnode
