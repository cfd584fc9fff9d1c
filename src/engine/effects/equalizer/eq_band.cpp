#include "engine/effects/equalizer/eq_band.h"

namespace kvnode {
namespace {

constexpr double kGlideSeconds = 0.052;
constexpr float kReroutingSeconds = 0.015f;

/// A low band rings for longer, so it crossfades for longer.
float CrossfadeSeconds(float hz) {
  constexpr float kPeriods = 8, kShortest = 0.008f, kLongest = 0.04f;
  return Clamp(kPeriods / hz, kShortest, kLongest);
}

bool IsSameKind(const EqBandSettings& a, const EqBandSettings& b) {
  return a.on == b.on && a.type == b.type && a.routing == b.routing;
}

}  // namespace

void EqFilter::SetDesign(const EqDesign& design) {
  for (int i = design_.sections.size(); i < design.sections.size(); ++i) states_[0][i] = states_[1][i] = {};
  design_ = design;
}

void EqFilter::Process(StereoSpan audio) {
  if (design_.sections.empty()) return;
  if (design_.routing == EqRouting::Stereo) {
    ProcessChannel(0, audio);
    ProcessChannel(1, audio);
    return;
  }
  ToMidSide(audio);
  ProcessChannel(design_.routing == EqRouting::Mid ? 0 : 1, audio);
  FromMidSide(audio);
}

void EqFilter::ProcessChannel(int channel, StereoSpan audio) {
  float* samples = audio.Channel(channel);
  for (int section = 0; section < design_.sections.size(); ++section) {
    // Local copies stay in registers; the members could be what `samples` points to, for all the compiler knows.
    const BiquadCoefficients coefficients = design_.sections[section];
    BiquadState<> state = states_[channel][section];
    for (int i = 0; i < audio.frames; ++i) samples[i] = state.Process(coefficients, samples[i]);
    states_[channel][section] = state;
  }
}

void EqBand::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  frequencyHz_.Prepare(kGlideSeconds, sampleRate);
  gainDb_.Prepare(kGlideSeconds, sampleRate);
  q_.Prepare(kGlideSeconds, sampleRate);
}

void EqBand::Start(const EqBandSettings& settings) {
  frequencyHz_.Reset();
  gainDb_.Reset();
  q_.Reset();
  inUse_ = settings;
  GlideTo(settings, 0, inUse_);
  filter_.SetDesign(DesignEqBand(inUse_, sampleRate_));
  Skip();
}

void EqBand::GlideTo(const EqBandSettings& settings, int frames, EqBandSettings& next) {
  frequencyHz_.SetTarget(Max(settings.frequencyHz, 1.0f));
  gainDb_.SetTarget(settings.gainDb);
  q_.SetTarget(settings.q);
  next.frequencyHz = frequencyHz_.Advance(frames);
  next.gainDb = gainDb_.Advance(frames);
  next.q = q_.Advance(frames);
}

bool EqBand::Follow(const EqBandSettings& settings, int frames) {
  // A second crossfade waits for the first: it could only start by dropping a filter that is still heard.
  EqBandSettings next = oldShare_ > 0 ? inUse_ : settings;
  GlideTo(settings, frames, next);
  if (next == inUse_) return false;

  const bool isHeard = next.on || inUse_.on;
  if (isHeard && (!IsSameKind(next, inUse_) || next.slope != inUse_.slope)) BeginCrossfade(next);
  inUse_ = next;
  if (isHeard) filter_.SetDesign(DesignEqBand(inUse_, sampleRate_));
  return isHeard;
}

// The bands are linear and in series, so a band that changes its routing is crossfaded alone: the others are the
// same before and after.
void EqBand::BeginCrossfade(const EqBandSettings& next) {
  const float seconds = next.routing != inUse_.routing ? kReroutingSeconds : CrossfadeSeconds(next.frequencyHz);
  fadeStep_ = static_cast<float>(1 / (seconds * sampleRate_));
  oldShare_ = 1;
  oldFilter_ = filter_;
  if (!IsSameKind(next, inUse_)) filter_.Clear();
}

void EqBand::Process(StereoSpan audio) {
  hasMemory_ = true;
  if (oldShare_ <= 0) return filter_.Process(audio);
  StereoChunk oldChunk;
  const StereoSpan old = oldChunk.CopyOf(audio);
  oldFilter_.Process(old);
  filter_.Process(audio);
  BlendWithDry(audio, old, [this](int) { return 1 - (oldShare_ = Max(oldShare_ - fadeStep_, 0.0f)); });
}

void EqBand::Skip() {
  if (hasMemory_) filter_.Clear();
  hasMemory_ = false;
  oldShare_ = 0;
}

}  // namespace kvnode
