#include "engine/voice/oscillator/cross_modulation.h"

#include "dsp/smoothed.h"
#include "engine/core/test_params.h"

namespace kvnode {
namespace {
constexpr float kLargestPitchRatio = 64;
}

void CrossModulation::StereoDcBlocker::ClearLane(int lane) {
  left.lastInput[lane] = left.lastOutput[lane] = right.lastInput[lane] = right.lastOutput[lane] = 0;
}

void CrossModulation::Reset() {
  for (int lane : LaneSet::All()) ClearLane(lane);
  for (FmBandwidth& bandwidth : bandwidth_) bandwidth.Reset();
}

void CrossModulation::ClearLane(int lane) {
  for (Tap& tap : taps_) tap.blocker.ClearLane(lane);
  for (Ring& ring : rings_) ring.blocker.ClearLane(lane);
  for (FmBandwidth& bandwidth : bandwidth_) bandwidth.ClearLane(lane);
}

void CrossModulation::Update(const GroupContext& context, bool atOnce) {
  const TestParams& params = context.params;
  for (int modulator = 0; modulator < kVoiceOscillators; ++modulator) {
    for (int carrier = 0; carrier < kVoiceOscillators; ++carrier) {
      const bool on = params.osc[modulator].on && modulator != carrier;
      fmTarget_[modulator][carrier] = on ? Clamp01(params.voice.fmAmount[modulator][carrier]) : 0;
      if (atOnce) fm_[modulator][carrier].JumpTo(fmTarget_[modulator][carrier]);
    }
  }
  for (Ring& ring : rings_) {
    const bool on = params.osc[ring.first].on && params.osc[ring.second].on;
    const float amount = on ? Clamp01(params.voice.rmAmount[ring.first][ring.second]) : 0;
    ring.target = atOnce ? amount : Approach(ring.target, amount, context.groupSmoothing);
    if (atOnce) ring.amount.JumpTo(amount);
  }
}

void CrossModulation::BeginChunk(const OscillatorRates& rates, int frames) {
  tapDcPole_ = rates.modulatorDcPole;
  ringDcPole_ = rates.outputDcPole;
  for (int carrier = 0; carrier < kVoiceOscillators; ++carrier) {
    const bool wasCarrier = IsCarrier(carrier);
    for (int modulator = 0; modulator < kVoiceOscillators; ++modulator) {
      ChunkRamp<float>& amount = fm_[modulator][carrier];
      amount.MoveTo(Approach(amount.to, fmTarget_[modulator][carrier], rates.For(frames).slow));
    }
    if (wasCarrier && !IsCarrier(carrier)) bandwidth_[carrier].Reset();
  }
  for (Ring& ring : rings_) {
    ring.amount.MoveTo(ring.target);
    if (!IsOn(ring.amount)) ring.blocker = {};
  }
  for (Tap& tap : taps_) {
    tap.left[0] = tap.blocker.left.lastOutput;
    tap.right[0] = tap.blocker.right.lastOutput;
  }
}

bool CrossModulation::IsCarrier(int oscillator) const {
  return std::ranges::any_of(fm_, [oscillator](const auto& toCarrier) { return IsOn(toCarrier[oscillator]); });
}

float CrossModulation::FmDepth(int carrier) const {
  float sum = 0;
  for (const auto& toCarrier : fm_) sum += toCarrier[carrier].to;
  return sum;
}

bool CrossModulation::IsSource(int oscillator) const {
  return std::ranges::any_of(fm_[oscillator], IsOn) || RingAmount(oscillator) > 0;
}

float CrossModulation::RingAmount(int oscillator) const {
  float largest = 0;
  for (const Ring& ring : rings_) {
    if (ring.first == oscillator || ring.second == oscillator)
      largest = Max(largest, Max(ring.amount.from, ring.amount.to));
  }
  return largest;
}

Float8 CrossModulation::ModulationIndex(int carrier, std::span<const Float8, kVoiceOscillators> increments) const {
  if (!IsCarrier(carrier)) return 0.0f;
  Float8 estimate{};
  for (int modulator = 0; modulator < kVoiceOscillators; ++modulator)
    estimate +=
        fm_[modulator][carrier].to * Clamp(increments[modulator] / increments[carrier], 1.0f, kLargestPitchRatio);
  return bandwidth_[carrier].ModulationIndex(estimate);
}

void CrossModulation::Listen(int oscillator, FrameSpan span, const SourceRun& raw) {
  Tap& tap = taps_[oscillator];
  StereoDcBlocker blocker = tap.blocker;
  for (int frame = span.begin; frame < span.end; ++frame) {
    tap.left[frame + 1] = blocker.left.Process(raw.left[frame], tapDcPole_);
    tap.right[frame + 1] = blocker.right.Process(raw.right[frame], tapDcPole_);
  }
  tap.blocker = blocker;
}

void CrossModulation::MixPhaseModulation(int carrier, FrameSpan span, SourceRun& out) {
  for (int frame = span.begin; frame < span.end; ++frame) {
    Float8 left{}, right{};
    for (int modulator = 0; modulator < kVoiceOscillators; ++modulator) {
      if (!Modulates(modulator, carrier)) continue;
      const Float8 amount = fm_[modulator][carrier].At(span.Progress(frame));
      left += amount * taps_[modulator].left[frame];
      right += amount * taps_[modulator].right[frame];
    }
    out.left[frame] = left;
    out.right[frame] = right;
    bandwidth_[carrier].TrackPhaseJump(left);
  }
}

void CrossModulation::AddRingProducts(const VoiceChunk& chunk, std::span<SourceRun, kVoiceOscillators> out) {
  const FrameSpan span = FrameSpan::Whole(chunk.frames);
  for (Ring& ring : rings_) {
    if (!IsOn(ring.amount)) continue;
    const Tap &first = taps_[ring.first], &second = taps_[ring.second];
    for (int frame = 0; frame < chunk.frames; ++frame) {
      const Float8 amount = ring.amount.At(span.Progress(frame));
      const Float8 left =
          ring.blocker.left.Process(amount * first.left[frame + 1] * second.left[frame + 1], ringDcPole_);
      const Float8 right =
          ring.blocker.right.Process(amount * first.right[frame + 1] * second.right[frame + 1], ringDcPole_);
      for (int oscillator : {ring.first, ring.second}) {
        out[oscillator].left[frame] += left;
        out[oscillator].right[frame] += right;
      }
    }
    out[ring.first].audible = out[ring.second].audible = true;
  }
}

void CrossModulation::EndChunk(int frames, std::span<const Float8, kVoiceOscillators> increments) {
  for (int oscillator = 0; oscillator < kVoiceOscillators; ++oscillator) {
    if (IsCarrier(oscillator)) bandwidth_[oscillator].EndChunk(frames, increments[oscillator]);
  }
}

}  // namespace kvnode
